// One step of a keeper's walk on the board: the click-walk's path and a hint's walk alike.
#pragma once

struct PathStep {
    int m_nDX;
    int m_nDY;
};
