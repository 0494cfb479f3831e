// The table that turns byte height differences into unit normals without a
// square root per lookup: (dx, -153, dz) * normalTable[|dx|][|dz|] is the unit
// vector along (dx, -153, dz). Shared by every bump map.
#pragma once

constexpr int NORMAL_TABLE_SIZE = 256;
// Vertical component of an unnormalised bump normal, in height-byte units.
constexpr float BUMP_DEPTH = 153.0f;

extern float normalTable[NORMAL_TABLE_SIZE][NORMAL_TABLE_SIZE];

// Fills normalTable the first time it is called; later calls do nothing.
void fillNormalTable();
