/*
 * Font lookup tries an embedded typeface for the font, then a medium fallback, then the base
 * class. The call-out look draws no background and uses no border. Its shared instance lives
 * behind a weak reference guarded by a spin lock.
 */
#include "ui/controls/KorGlobalLNF.h"

#include "ui/controls/EmbeddedFonts.h"

juce::Typeface::Ptr KorGlobalLNF::getTypefaceForFont (const juce::Font& font)
{
    if (auto typeface = findEmbeddedTypeface (font); typeface != nullptr)
        return typeface;

    if (auto medium = getMontserratMediumTypeface(); medium != nullptr)
        return medium;

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

void TransparentCalloutLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&,
                                                              const juce::Path&, juce::Image&)
{
}

int TransparentCalloutLookAndFeel::getCallOutBoxBorderSize (const juce::CallOutBox&)
{
    return 0;
}

std::shared_ptr<TransparentCalloutLookAndFeel> TransparentCalloutLookAndFeel::getSharedInstance()
{
    struct Holder
    {
        juce::SpinLock lock;
        std::weak_ptr<TransparentCalloutLookAndFeel> instance;
    };

    static Holder holder;

    // The check and the creation form one step, so two editors opened together share one instance.
    const juce::SpinLock::ScopedLockType scopedLock (holder.lock);

    // A live instance is reused; once every owner has released it, lock fails and a new one is
    // made.
    if (auto existing = holder.instance.lock())
        return existing;

    auto created = std::make_shared<TransparentCalloutLookAndFeel>();
    holder.instance = created;
    return created;
}
