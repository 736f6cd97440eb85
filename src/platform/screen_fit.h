// Where the 640x480 picture goes in a window or on a screen, and the size
// the first window opens at.
#pragma once

// The picture's rectangle in the output (pixels). stepScale 0: the picture
// is shown at a whole multiple with nearest pixels. stepScale k >= 2: the
// output is bigger than 1x but too small for 2x, so the picture is drawn k
// times as big with nearest pixels first and that is smoothed down to the
// rectangle (crisp pixels without uneven rows and columns), keeping 4:3.
struct PictureFit {
    int x = 0, y = 0, w = 0, h = 0;
    int stepScale = 0;
};
PictureFit fitPicture(int outW, int outH);

// The whole multiple the first window opens at on a desktop of this size:
// the largest that fits it (2x on 1920x1080, 3x on 2560x1440), at least 1x.
int firstWindowScale(int desktopW, int desktopH);
