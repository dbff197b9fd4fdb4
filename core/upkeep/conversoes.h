#pragma once

// How many keys of a table one part of a long conversion covers (the start repaints between parts;
// tests make it small).
int& lote_conversao();
