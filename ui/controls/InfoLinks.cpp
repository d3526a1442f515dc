/*
 * Holds one process-wide opener, by default one that launches the URL in the default browser. open
 * maps the page to its URL and calls the opener; ScopedOpener swaps in another opener and swaps
 * the old one back when destroyed, so nested scopes restore in reverse order.
 */
#include "ui/controls/InfoLinks.h"

#include <utility>

namespace
{
    InfoLinks::Opener& currentOpener()
    {
        static InfoLinks::Opener opener = [] (const juce::URL& url) { return url.launchInDefaultBrowser(); };
        return opener;
    }
}

namespace InfoLinks
{
    juce::URL urlFor (Page page)
    {
        return juce::URL (page == Page::manual ? manualUrl : websiteUrl);
    }

    bool open (Page page)
    {
        // Through a copy: an opener may install another one while it runs.
        auto opener = currentOpener();
        // An empty opener yields false and opens nothing.
        return opener != nullptr && opener (urlFor (page));
    }

    ScopedOpener::ScopedOpener (Opener replacement)
        : previous (std::exchange (currentOpener(), std::move (replacement)))
    {
    }

    ScopedOpener::~ScopedOpener()
    {
        currentOpener() = std::move (previous);
    }
}
