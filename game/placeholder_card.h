#pragma once
// The picture a stand-in screen shows: a plain test card (a gradient, colour bars, a checker
// strip and a frame) that no finished screen would ever show, so a run that reaches a screen
// not built yet says so on the screen too. It is fixed, so real and headless frames compare.
class CDirectDrawSurface;

// Paints the card over the whole surface and marks it changed.
void PaintPlaceholderCard(CDirectDrawSurface& surface);
