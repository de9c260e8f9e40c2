#pragma once
#include "core/Series.h"

namespace tarvex {

// The averaging helpers that every indicator component shares. Series are newest first;
// entries at index kMaxBars or beyond read as 0.0. None of them allocates.

// Simple average of the positive prices over p bars, for bars 0..n-p. Prices of 0 or below
// count as missing, not as zero; a window without a positive price gives 0. `out` must already
// be zero: entries outside 0..n-p are left untouched.
void SmaOfPrice(const Line& price, int n, int p, Line& out);

// Simple average of `in` over p bars, for bars s down to 0; every other entry becomes 0.
void SmaOfSeries(int s, int p, const Line& in, Line& out);

// Exponential average with smoothing 2/(p+1), for bars s down to 0, seeded with the simple
// average of the p entries just older than s. When s < p it returns without touching `out`;
// otherwise every other entry becomes 0. `in` and `out` may be the same line.
void SeededEma(int s, int p, const Line& in, Line& out);

// Tillson's T3 with volume factor a: six chained seeded averages with the same start bar and
// period, combined over all entries. `in` and `out` may be the same line.
void T3Filter(int s, int p, double a, const Line& in, Line& out);

}  // namespace tarvex
