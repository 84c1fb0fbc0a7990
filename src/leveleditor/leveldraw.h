// Drawing the level in the editor with the toggling line: edges, polygons, object glyphs, picture frames.
#pragma once

class gyuru;
struct kerek;
struct sp;
class topol;

// One edge at vertex k: the one to the next vertex (next) or from the previous one,
// always drawn from the lower index (the closing edge from the last vertex), so that
// drawing it twice restores the screen (gyuru::kirajz).
void kirajz(const gyuru& g, int k, bool next, bool dashed);
// Every edge once (gyuru::osszrajz); fewer than 3 or more than 1000 vertices: internal-error stop.
void osszrajz(const gyuru& g);
// The object's circle, centre cross and letter (E, F, K, S).
void kerekrajz(const kerek& k);
// The picture's frame from its corner and size.
void sprajz(const sp& s);
// Visible polygons, every object, and the pictures when they are shown.
void levelrajz(const topol& t);
