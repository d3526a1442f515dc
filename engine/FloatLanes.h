#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined (__SSE2__) || defined (_M_X64) || defined (_M_AMD64)
 #define MIRAVONE_FLOAT_LANES_SSE 1
 #include <emmintrin.h>
#else
 #define MIRAVONE_FLOAT_LANES_SSE 0
#endif

// Four single-precision lanes processed together: the two channels of the chain (lanes 0 and 1), or
// the two channels of two parallel filters (lanes 0, 1 and 2, 3). Every operation is the IEEE
// operation of each lane on its own, so a lane computes bit for bit what the scalar expression
// computes; that is what lets the chain run both channels at once and still match the plain
// per-sample form exactly. SSE2 where available (every x64 target), plain arrays elsewhere.
struct LaneMask;

struct FloatLanes
{
#if MIRAVONE_FLOAT_LANES_SSE
    __m128 v;

    FloatLanes() noexcept : v (_mm_setzero_ps()) {}
    explicit FloatLanes (__m128 x) noexcept : v (x) {}
    explicit FloatLanes (float x) noexcept : v (_mm_set1_ps (x)) {}
    FloatLanes (float a, float b, float c, float d) noexcept : v (_mm_setr_ps (a, b, c, d)) {}

    float lane0() const noexcept { return _mm_cvtss_f32 (v); }
    float lane1() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }
    float lane2() const noexcept { return _mm_cvtss_f32 (_mm_movehl_ps (v, v)); }
    float lane3() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 3, 3, 3))); }

    // [a0 a1 a0 a1]: one channel pair fed to two parallel filters.
    FloatLanes lowPairTwice() const noexcept { return FloatLanes (_mm_movelh_ps (v, v)); }

    // Lanes 0 and 1 from / to two adjacent floats (lanes 2 and 3 load as 0).
    static FloatLanes loadPair (const float* p) noexcept { return FloatLanes (_mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (p)))); }
    void storePair (float* p) const noexcept { _mm_store_sd (reinterpret_cast<double*> (p), _mm_castps_pd (v)); }
    // [a2 a3 a2 a3]: the second filter's channel pair moved down.
    FloatLanes highPairTwice() const noexcept { return FloatLanes (_mm_movehl_ps (v, v)); }
    // [a0 a1 b0 b1]
    static FloatLanes lowPairs (FloatLanes a, FloatLanes b) noexcept { return FloatLanes (_mm_movelh_ps (a.v, b.v)); }

    friend FloatLanes operator+ (FloatLanes a, FloatLanes b) noexcept { return FloatLanes (_mm_add_ps (a.v, b.v)); }
    friend FloatLanes operator- (FloatLanes a, FloatLanes b) noexcept { return FloatLanes (_mm_sub_ps (a.v, b.v)); }
    friend FloatLanes operator* (FloatLanes a, FloatLanes b) noexcept { return FloatLanes (_mm_mul_ps (a.v, b.v)); }
    friend FloatLanes operator/ (FloatLanes a, FloatLanes b) noexcept { return FloatLanes (_mm_div_ps (a.v, b.v)); }

    // For finite lanes these agree with std::min / std::max and std::abs.
    static FloatLanes min (FloatLanes a, FloatLanes b) noexcept { return FloatLanes (_mm_min_ps (a.v, b.v)); }
    static FloatLanes max (FloatLanes a, FloatLanes b) noexcept { return FloatLanes (_mm_max_ps (a.v, b.v)); }
    static FloatLanes abs (FloatLanes a) noexcept { return FloatLanes (_mm_andnot_ps (_mm_set1_ps (-0.0f), a.v)); }
#else
    float v[4] {};

    FloatLanes() noexcept = default;
    explicit FloatLanes (float x) noexcept : v { x, x, x, x } {}
    FloatLanes (float a, float b, float c, float d) noexcept : v { a, b, c, d } {}

    float lane0() const noexcept { return v[0]; }
    float lane1() const noexcept { return v[1]; }
    float lane2() const noexcept { return v[2]; }
    float lane3() const noexcept { return v[3]; }

    FloatLanes lowPairTwice() const noexcept { return { v[0], v[1], v[0], v[1] }; }

    static FloatLanes loadPair (const float* p) noexcept { return { p[0], p[1], 0.0f, 0.0f }; }
    void storePair (float* p) const noexcept { p[0] = v[0]; p[1] = v[1]; }
    FloatLanes highPairTwice() const noexcept { return { v[2], v[3], v[2], v[3] }; }
    static FloatLanes lowPairs (FloatLanes a, FloatLanes b) noexcept { return { a.v[0], a.v[1], b.v[0], b.v[1] }; }

    template <typename Op>
    static FloatLanes each (FloatLanes a, FloatLanes b, Op op) noexcept
    {
        return { op (a.v[0], b.v[0]), op (a.v[1], b.v[1]), op (a.v[2], b.v[2]), op (a.v[3], b.v[3]) };
    }

    friend FloatLanes operator+ (FloatLanes a, FloatLanes b) noexcept { return each (a, b, [] (float x, float y) { return x + y; }); }
    friend FloatLanes operator- (FloatLanes a, FloatLanes b) noexcept { return each (a, b, [] (float x, float y) { return x - y; }); }
    friend FloatLanes operator* (FloatLanes a, FloatLanes b) noexcept { return each (a, b, [] (float x, float y) { return x * y; }); }
    friend FloatLanes operator/ (FloatLanes a, FloatLanes b) noexcept { return each (a, b, [] (float x, float y) { return x / y; }); }

    static FloatLanes min (FloatLanes a, FloatLanes b) noexcept { return each (a, b, [] (float x, float y) { return x < y ? x : y; }); }
    static FloatLanes max (FloatLanes a, FloatLanes b) noexcept { return each (a, b, [] (float x, float y) { return x > y ? x : y; }); }
    static FloatLanes abs (FloatLanes a) noexcept { return { std::abs (a.v[0]), std::abs (a.v[1]), std::abs (a.v[2]), std::abs (a.v[3]) }; }
#endif

    static FloatLanes pair (float first, float second) noexcept { return { first, second, 0.0f, 0.0f }; }

    // A function of one float applied to lanes 0 and 1 (the rest become 0), for the few per-sample
    // library calls (tanh) that have no lane-wise form that rounds the same way.
    template <typename Function>
    FloatLanes mapPair (Function&& f) const noexcept { return pair (f (lane0()), f (lane1())); }

    FloatLanes& operator+= (FloatLanes b) noexcept { return *this = *this + b; }
    FloatLanes& operator*= (FloatLanes b) noexcept { return *this = *this * b; }
};

// Per-lane comparison result.
struct LaneMask
{
#if MIRAVONE_FLOAT_LANES_SSE
    __m128 bits;

    static LaneMask greaterThan (FloatLanes a, FloatLanes b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
    static LaneMask lessOrEqual (FloatLanes a, FloatLanes b) noexcept { return { _mm_cmple_ps (a.v, b.v) }; }

    // Lanes 0 to 3 as bits 0 to 3.
    int lanes() const noexcept { return _mm_movemask_ps (bits); }

    FloatLanes select (FloatLanes ifTrue, FloatLanes ifFalse) const noexcept
    {
        return FloatLanes (_mm_or_ps (_mm_and_ps (bits, ifTrue.v), _mm_andnot_ps (bits, ifFalse.v)));
    }
#else
    bool set[4] {};

    static LaneMask greaterThan (FloatLanes a, FloatLanes b) noexcept
    {
        return { { a.v[0] > b.v[0], a.v[1] > b.v[1], a.v[2] > b.v[2], a.v[3] > b.v[3] } };
    }

    static LaneMask lessOrEqual (FloatLanes a, FloatLanes b) noexcept
    {
        return { { a.v[0] <= b.v[0], a.v[1] <= b.v[1], a.v[2] <= b.v[2], a.v[3] <= b.v[3] } };
    }

    int lanes() const noexcept { return (set[0] ? 1 : 0) | (set[1] ? 2 : 0) | (set[2] ? 4 : 0) | (set[3] ? 8 : 0); }

    FloatLanes select (FloatLanes ifTrue, FloatLanes ifFalse) const noexcept
    {
        return { set[0] ? ifTrue.v[0] : ifFalse.v[0], set[1] ? ifTrue.v[1] : ifFalse.v[1],
                 set[2] ? ifTrue.v[2] : ifFalse.v[2], set[3] ? ifTrue.v[3] : ifFalse.v[3] };
    }
#endif
};
