"""The town's colours: one warm, slightly muted palette lit from the upper left."""

# Seasonal grass: (base, light, dark, accent) for spring, summer, autumn, winter.
GRASS = {
    1: ((108, 178, 76), (140, 202, 92), (84, 148, 64), (236, 170, 196)),
    2: ((76, 152, 60), (100, 174, 68), (56, 124, 48), (228, 216, 96)),
    3: ((170, 154, 76), (198, 176, 92), (140, 120, 60), (204, 112, 52)),
    4: ((222, 230, 238), (246, 249, 252), (186, 198, 214), (200, 210, 226)),
}

ASPHALT = (92, 92, 100)
ASPHALT_D = (78, 78, 86)
ASPHALT_L = (106, 106, 114)
LINE_WHITE = (236, 236, 226)
LINE_YELLOW = (236, 196, 68)
KERB = (196, 192, 182)
KERB_D = (132, 128, 122)
PAVE = (186, 178, 162)
PAVE_J = (154, 146, 130)
PAVE_L = (202, 196, 182)

# The improved road laid by public works: smooth dark surface, red brick pavements.
ROAD = (66, 68, 80)
ROAD_D = (56, 58, 70)
ROAD_L = (78, 80, 92)
BRICK = (182, 98, 74)
BRICK_J = (138, 74, 58)
BRICK_L = (204, 122, 92)

WATER = (66, 124, 188)
WATER_D = (50, 100, 164)
WATER_L = (120, 172, 220)
RIM = (160, 156, 146)
RIM_D = (118, 114, 106)

GRAVEL = (200, 180, 140)
GRAVEL_D = (172, 152, 114)
GRAVEL_L = (220, 204, 168)
PLAZA = (204, 196, 180)
PLAZA_J = (170, 162, 146)
YARD = (166, 136, 104)
YARD_D = (140, 112, 84)
SOIL = (120, 86, 60)

OUTLINE = (52, 44, 44)
WOOD = (150, 104, 64)
WOOD_D = (112, 76, 48)
WOOD_L = (180, 132, 86)
TRUNK = (112, 78, 54)
LEAF = (66, 140, 62)
LEAF_D = (44, 104, 52)
LEAF_L = (112, 176, 78)
PINE = (46, 110, 74)
PINE_D = (32, 80, 58)
PINE_L = (78, 146, 94)
TWIG = (156, 134, 120)     # a bare winter crown
SNOW = (250, 252, 255)
SNOW_D = (208, 218, 234)
STONE = (176, 172, 164)
STONE_D = (132, 128, 122)
STONE_L = (204, 200, 192)
GLASS = (108, 150, 196)
GLASS_L = (176, 210, 236)
WHITE = (244, 242, 236)
BLACK = (30, 28, 32)
RED = (192, 62, 52)
GOLD = (222, 180, 64)
GOLD_D = (170, 128, 40)
BRONZE = (150, 110, 62)
