// processBlock never allocates. This file replaces the global operator new and delete of the test
// program (and, on glibc, malloc, calloc and realloc, which JUCE's HeapBlock uses) with versions that
// count the allocations made on a thread while that thread has armed the counter; the tests arm it
// around processBlock only. Outside the armed stretch everything allocates as usual.
#include "tests/engine/ChainTestSupport.h"

#include <cstdlib>
#include <new>

#if defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (memory_sanitizer) || __has_feature (thread_sanitizer)
  #define MIRAVONE_SANITIZED_ALLOCATOR 1
 #endif
#endif
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define MIRAVONE_SANITIZED_ALLOCATOR 1
#endif
#ifndef MIRAVONE_SANITIZED_ALLOCATOR
 #define MIRAVONE_SANITIZED_ALLOCATOR 0
#endif

namespace
{
    // The total is shared by all threads, but only a thread that has armed counting adds to it.
    // Relaxed order is enough because the total is read only after the armed stretch ends on the
    // same thread.
    std::atomic<int> allocationsWhileArmed { 0 };
    thread_local bool countingArmed = false; // constant-initialised: touching it never allocates

    void noteAllocation() noexcept
    {
        if (countingArmed)
            allocationsWhileArmed.fetch_add (1, std::memory_order_relaxed);
    }

    // Arms counting for the current thread over its scope. The flag is thread_local, so
    // allocations by other threads during processBlock are not counted. Guards do not nest: an
    // inner guard's destructor disarms the outer stretch too.
    struct ArmedStretch
    {
        ArmedStretch() { countingArmed = true; }
        ~ArmedStretch() { countingArmed = false; }
    };
}

#if ! MIRAVONE_SANITIZED_ALLOCATOR

namespace
{
    // malloc is given at least one byte because new must return a distinct non-null pointer even
    // for size 0; a failed malloc becomes bad_alloc, as the throwing forms require.
    void* allocateOrThrow (std::size_t size)
    {
        noteAllocation();

        if (void* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    // The alignment is raised to at least sizeof(void*) because posix_memalign requires a power of
    // two that is a multiple of it. Returns null on failure, so the nothrow forms can return its
    // result directly.
    void* allocateAligned (std::size_t size, std::align_val_t alignment) noexcept
    {
        noteAllocation();
        const auto a = std::max ((std::size_t) alignment, sizeof (void*));
       #if defined (_WIN32)
        // Memory from _aligned_malloc must be released with _aligned_free, hence freeAligned.
        return _aligned_malloc (size == 0 ? 1 : size, a);
       #else
        void* p = nullptr;
        return posix_memalign (&p, a, size == 0 ? 1 : size) == 0 ? p : nullptr;
       #endif
    }

    void freeAligned (void* p) noexcept
    {
       #if defined (_WIN32)
        _aligned_free (p);
       #else
        std::free (p);
       #endif
    }

    void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
    {
        if (void* p = allocateAligned (size, alignment))
            return p;

        throw std::bad_alloc();
    }
}

// Every allocating form passes through noteAllocation; each delete form releases with the function
// matching its new, free for the malloc forms and freeAligned for the aligned ones.
void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { noteAllocation(); return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { noteAllocation(); return std::malloc (size == 0 ? 1 : size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned (size, a); }

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { freeAligned (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { freeAligned (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { freeAligned (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { freeAligned (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { freeAligned (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { freeAligned (p); }

 #if defined (__GLIBC__)
  // The C allocator too: JUCE's HeapBlock (audio buffers, filter states) allocates with malloc.
extern "C"
{
    // glibc's internal entry points; calling them keeps the replaced malloc family from recursing
    // into itself.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void __libc_free (void*);

    // Frees are not counted; only allocation matters here.
    void* malloc (std::size_t size) { noteAllocation(); return __libc_malloc (size); }
    void* calloc (std::size_t count, std::size_t size) { noteAllocation(); return __libc_calloc (count, size); }
    void* realloc (void* p, std::size_t size) { noteAllocation(); return __libc_realloc (p, size); }
    void free (void* p) { __libc_free (p); }
}
 #endif

#endif

using namespace chain_tests;

namespace
{
    // Reports a playing transport, so processBlock runs under the playing state throughout the
    // test.
    struct PlayingTransport final : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (true);
            return info;
        }
    };
}

TEST (ProcessBlockAllocation, TheCounterSeesAllocations)
{
    if (MIRAVONE_SANITIZED_ALLOCATOR)
        GTEST_SKIP() << "the sanitizer owns the allocator";

    allocationsWhileArmed = 0;
    {
        ArmedStretch armed;
        // A plain new, a HeapBlock and an AudioBuffer. At least two of them must be counted before
        // a zero in the next test means anything.
        delete new int (1);
        juce::HeapBlock<float> heap (16);
        juce::AudioBuffer<float> buffer (2, 64);
    }

    EXPECT_GE (allocationsWhileArmed.load(), 2);
}

TEST (ProcessBlockAllocation, NoAllocationWhileEveryParameterMoves)
{
    if (MIRAVONE_SANITIZED_ALLOCATOR)
        GTEST_SKIP() << "the sanitizer owns the allocator";

    auto p = makeProcessor (48000.0, 512);
    PlayingTransport transport;
    p->setPlayHead (&transport);

    std::mt19937 random (17);
    // Three channels, so the 3-channel buffers can be filled too.
    const auto source = makeSignal (3, 48000, 48000.0, 1.2f);
    // Tiny and odd lengths, an empty block, and 1500 samples, more than the prepared 512.
    const int lengths[] = { 512, 1, 37, 0, 1500, 512, 256 };
    const char* const ids[] = { ParameterIds::bypassOn, ParameterIds::inputGain, ParameterIds::outputGain,
                                ParameterIds::ts9DriveKnob, ParameterIds::ts9ToneKnob, ParameterIds::ts9BiteKnob,
                                ParameterIds::ts9LevelKnob, ParameterIds::limiterButton, ParameterIds::channelMode,
                                ParameterIds::hpfHz, ParameterIds::lpfHz, ParameterIds::filterButton,
                                ParameterIds::wetPolarity, ParameterIds::msDelayForPhase, ParameterIds::globalMix };

    // Buffers made before arming; the armed stretch covers processBlock alone.
    std::vector<juce::AudioBuffer<float>> buffers;
    // 21 buffers, made before arming: each of the 7 lengths at 2, 1 and 3 channels.
    for (const int channels : { 2, 1, 3 })
        for (const int length : lengths)
            buffers.emplace_back (channels, std::max (length, 0));

    juce::MidiBuffer midi;
    allocationsWhileArmed = 0;
    int calls = 0;

    for (int round = 0; round < 120; ++round)
    {
        // Every parameter moves, most rounds to a new random value, so that every smoothed value ramps.
        for (const auto* id : ids)
        {
            auto* parameter = p->parameters.getParameter (id);
            // A normalised value in 0..1 in steps of 0.001; seed 17 makes the sequence repeat on
            // every run.
            parameter->setValueNotifyingHost ((float) (random() % 1001) / 1000.0f);
        }

        // Rounds 5, 22, 39, 56, 73, 90 and 107 run with the loading flag set, so that path is
        // covered too.
        p->isLoadingState = round % 17 == 5;

        // Rounds cycle through all 21 buffers, so each is used about 5 or 6 times over the 120
        // rounds.
        auto& buffer = buffers[(size_t) round % buffers.size()];
        // Fresh audio each round, read 97 samples further into the source per round (mod 20000);
        // empty buffers get no copy.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            if (buffer.getNumSamples() > 0)
                buffer.copyFrom (ch, 0, source, ch, (round * 97) % 20000, buffer.getNumSamples());

        {
            // Armed only around processBlock, so the parameter writes above stay outside the
            // count.
            ArmedStretch armed;
            p->processBlock (buffer, midi);
        }

        ++calls;
    }

    // The loading flag and the play head are reset before the processor is destroyed.
    p->isLoadingState = false;
    p->setPlayHead (nullptr);

    EXPECT_EQ (allocationsWhileArmed.load(), 0) << "over " << calls << " calls";
}
