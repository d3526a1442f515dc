#pragma once

#include "engine/FloatLanes.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// The pedal's clipping curve, tanh, evaluated in double precision and rounded once to single: within
// one unit in the last place of the exact tanh (in practice the correctly rounded value), so it agrees
// with the C library's tanhf to its own accuracy. It is our own evaluation rather than the library's
// because the chain computes both channels at once: the lane form below performs, per lane, exactly
// the double-precision operations of the scalar form, so the two give identical samples on every
// platform and compiler, and the lane form costs a fraction of two library calls.
//
// tanh(x) = m / (m + 2) with m = expm1(2|x|), the sign of x restored; expm1(y) = 2^k (1 + q(r)) - 1
// with y = k ln2 + r, |r| <= ln2 / 2, and q the Taylor polynomial of e^r - 1 to degree 11
// (truncation below 1e-14 relative). Inputs beyond 9.5 in magnitude give exactly +-1.
namespace SoftClip
{
    namespace detail
    {
        inline constexpr double largestArgument = 9.5; // tanh(9.5) rounds to 1.0f
        inline constexpr double inverseLn2 = 1.44269504088896338700e+00;
        inline constexpr double ln2High = 6.93147180369123816490e-01; // trailing zeros: k * ln2High is exact
        inline constexpr double ln2Low = 1.90821492927058770002e-10;
        inline constexpr double roundingShift = 6755399441055744.0;  // 1.5 * 2^52: adds and rounds to an integer

        inline constexpr double c2 = 1.0 / 2.0, c3 = 1.0 / 6.0, c4 = 1.0 / 24.0, c5 = 1.0 / 120.0, c6 = 1.0 / 720.0,
                                c7 = 1.0 / 5040.0, c8 = 1.0 / 40320.0, c9 = 1.0 / 362880.0, c10 = 1.0 / 3628800.0,
                                c11 = 1.0 / 39916800.0;
    }

    inline float tanh (float x) noexcept
    {
        using namespace detail;

        const double a = std::min (largestArgument, std::abs ((double) x)); // 9.5 for NaN, as the lane form
        const double y = a + a;
        const double shifted = y * inverseLn2 + roundingShift;
        const double k = shifted - roundingShift;
        const double r = (y - k * ln2High) - k * ln2Low;
        const double q = r * (1.0 + r * (c2 + r * (c3 + r * (c4 + r * (c5 + r * (c6 + r * (c7 + r * (c8 + r * (c9 + r * (c10 + r * c11))))))))));
        const double twoToK = std::ldexp (1.0, (int) k);
        const double m = twoToK * q + (twoToK - 1.0);
        const auto magnitude = (float) (m / (m + 2.0));
        return std::copysign (magnitude, x);
    }

    // Lanes 0 and 1 (lanes 2 and 3 of the result are 0).
    inline FloatLanes tanhPair (FloatLanes x) noexcept
    {
#if MIRAVONE_FLOAT_LANES_SSE
        using namespace detail;

        const __m128d xd = _mm_cvtps_pd (x.v);
        const __m128d absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
        const __m128d a = _mm_min_pd (_mm_and_pd (xd, absMask), _mm_set1_pd (largestArgument));
        const __m128d y = _mm_add_pd (a, a);
        const __m128d shift = _mm_set1_pd (roundingShift);
        const __m128d shifted = _mm_add_pd (_mm_mul_pd (y, _mm_set1_pd (inverseLn2)), shift);
        const __m128d k = _mm_sub_pd (shifted, shift);
        const __m128d r = _mm_sub_pd (_mm_sub_pd (y, _mm_mul_pd (k, _mm_set1_pd (ln2High))),
                                      _mm_mul_pd (k, _mm_set1_pd (ln2Low)));

        const auto step = [&r] (__m128d acc, double c) { return _mm_add_pd (_mm_set1_pd (c), _mm_mul_pd (r, acc)); };
        __m128d p = _mm_set1_pd (c11);
        p = step (p, c10); p = step (p, c9); p = step (p, c8); p = step (p, c7); p = step (p, c6);
        p = step (p, c5); p = step (p, c4); p = step (p, c3); p = step (p, c2); p = step (p, 1.0);
        const __m128d q = _mm_mul_pd (r, p);

        // 2^k from the integer that the rounding shift left in the low bits of `shifted`.
        const __m128i kBits = _mm_sub_epi64 (_mm_castpd_si128 (shifted), _mm_castpd_si128 (shift));
        const __m128d twoToK = _mm_castsi128_pd (_mm_slli_epi64 (_mm_add_epi64 (kBits, _mm_set1_epi64x (1023)), 52));
        const __m128d one = _mm_set1_pd (1.0);
        const __m128d m = _mm_add_pd (_mm_mul_pd (twoToK, q), _mm_sub_pd (twoToK, one));
        const __m128 magnitude = _mm_cvtpd_ps (_mm_div_pd (m, _mm_add_pd (m, _mm_set1_pd (2.0))));
        const __m128 sign = _mm_and_ps (x.v, _mm_castsi128_ps (_mm_setr_epi32 ((int) 0x80000000u, (int) 0x80000000u, 0, 0)));
        return FloatLanes (_mm_or_ps (magnitude, sign));
#else
        return x.mapPair ([] (float v) { return SoftClip::tanh (v); });
#endif
    }
}
