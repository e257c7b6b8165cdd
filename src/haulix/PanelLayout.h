// The side panel picture's layout: where its box for the key list lies and where the game
// stretches it to the item's height. Shared by the drawing and by the theme generator
// (tools/themegen), which paints the picture; plain numbers, no SDL.
#pragma once

const int PANEL_PICTURE_WIDTH = 140;
const int PANEL_PICTURE_HEIGHT = 600;

// The box, a sunken plate with a rim PANEL_BOX_RIM wide, below the title and the little scene:
// x from PANEL_BOX_LEFT for PANEL_BOX_WIDTH, y from PANEL_BOX_TOP to PANEL_BOX_BOTTOM
// (exclusive) in a picture PANEL_PICTURE_HEIGHT high.
const int PANEL_BOX_LEFT = 3;
const int PANEL_BOX_WIDTH = 134;
const int PANEL_BOX_TOP = 286;
const int PANEL_BOX_BOTTOM = 572;
const int PANEL_BOX_RIM = 3;

// A picture PANEL_PICTURE_HEIGHT high is drawn for an item of another height by cutting it at this
// row, inside the box: the part below moves to end at the item's bottom, the rows between are
// copies of this one (a row of the box, rim to rim), and in a lower item the lower part covers
// the end of the upper one. So the box always ends PANEL_PICTURE_HEIGHT - PANEL_BOX_BOTTOM
// pixels above the item's bottom, and keeps its top in every item at least
// PANEL_PICTURE_HEIGHT - PANEL_STRETCH_ROW + PANEL_BOX_TOP + PANEL_BOX_RIM (449) pixels high.
const int PANEL_STRETCH_ROW = 440;
