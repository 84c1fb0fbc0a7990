// Readers and writers of the two picture formats, shared by the picture's constructor and save.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

class pic8;

// Each reader fills an empty picture from f's position; a fault is an internal-error stop naming name.
void pcx_read(pic8* p, std::FILE* f, const char* name);
void spr_read(pic8* p, std::FILE* f, const char* name);
void pcx_encode(const pic8* p, const unsigned char* palette6, std::vector<std::uint8_t>& out);
void spr_encode(const pic8* p, std::vector<std::uint8_t>& out);

// True when the run data covers exactly height rows of width pixels.
bool sprite_runs_valid(const unsigned char* data, int len, int width, int height);
// Bytes left in f after its position (an upper bound on what a reader can still get).
long long bytes_left(std::FILE* f);
