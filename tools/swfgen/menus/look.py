"""The look shared by the three movies: a moonlit mire at night. Deep blue panels edged in
pale moon gold, cream text, teal for what can be touched; focus is a gold ring and a lighter
plate, a press darkens the plate and sinks its label by a pixel, a release flashes gold.

Type is Komatuna P at the three pre-cached sizes: 12 px body, 13 px buttons, 16 px bold
titles. The movie is 480 x 320 and shown rotated on the 320 x 480 phone at one movie pixel per
screen pixel, so nothing smaller than 12 px is used and touch targets are at least 30 px."""

FONT = "Komatuna P"

BODY, BUTTON, TITLE = 12, 13, 16

SKY_TOP = (10, 16, 38)
SKY_LOW = (30, 44, 78)
MIRE = (18, 52, 58)
MOON = (236, 222, 170)

PANEL = (20, 28, 54, 255)
PANEL_EDGE = (196, 164, 96)
PANEL_INNER = (34, 46, 82, 255)

TEXT = (244, 236, 214)
TEXT_DIM = (160, 168, 190)
GOLD = (236, 192, 96)

PLATE = (36, 92, 108)
PLATE_EDGE = (112, 184, 188)
PLATE_FOCUS = (58, 136, 150)
PLATE_PRESSED = (18, 54, 66)
PLATE_FLASH = (236, 204, 120)
PLATE_DISABLED = (58, 62, 74)
PLATE_ACTIVE = (150, 112, 44)
RING = (250, 214, 110)

HP = (204, 52, 52)
MP = (60, 116, 224)
XP = (226, 190, 64)
BAR_BACK = (16, 18, 30, 220)
