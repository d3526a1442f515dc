#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The maker's web pages that the info panel's "MANUAL" and "WEBSITE" buttons open.
namespace InfoLinks
{
    inline constexpr const char* manualUrl = "https://korvix.audio/miravone/manual";
    inline constexpr const char* websiteUrl = "https://korvix.audio";

    enum class Page
    {
        manual,
        website
    };

    juce::URL urlFor (Page page);

    // Opens the page through the current opener (the default browser unless a ScopedOpener is
    // installed); returns the opener's result. Message thread only.
    bool open (Page page);

    using Opener = std::function<bool (const juce::URL&)>;

    // Replaces the opener while it lives and restores the previous one afterwards, so tests and
    // tools can follow what would be opened without launching a browser.
    class ScopedOpener
    {
    public:
        explicit ScopedOpener (Opener replacement);
        ~ScopedOpener();

        ScopedOpener (const ScopedOpener&) = delete;
        ScopedOpener& operator= (const ScopedOpener&) = delete;

    private:
        Opener previous;
    };
}
