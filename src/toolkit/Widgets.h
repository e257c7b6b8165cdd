// Ready-made items: a draggable window, a three-state button and a plain menu container.
#pragma once
#include "toolkit/Item.h"

class CmzWindow : public CmzItem {
public:
    CmzWindow();
    void OnDraw(SDL_Surface* surface, int x, int y) override;
    void OnMouseEnter(int x, int y) override;
    bool OnMouseMove(int x, int y, int dx, int dy) override;
    void OnMouseLeave() override;
    bool OnMouseDown(int button) override;
    bool OnMouseUp(int button) override;
    // Fits the window around the child, which keeps its place on the screen.
    void AddChild(CmzItem* child) override;

    bool m_bDragging;
};

class CmzButton : public CmzItem {
public:
    CmzButton();
    ~CmzButton() override;
    void SetCaptions(const char* normal, const char* hover, const char* pressed);
    void OnDraw(SDL_Surface* surface, int x, int y) override;
    void OnMouseEnter(int x, int y) override;
    void OnMouseLeave() override;
    bool OnMouseDown(int button) override;
    bool OnMouseUp(int button) override;

    char* m_pCaptionNormal;   // owned, or null
    char* m_pCaptionHover;    // owned, or null
    char* m_pCaptionPressed;  // owned, or null
    int m_nState;             // 0 normal, 1 hover, 2 pressed
};

class CmzMenu : public CmzItem {
public:
    CmzMenu();
    ~CmzMenu() override;
};
