#include "ui/controls/EmbeddedFonts.h"

#include "BinaryData.h"

namespace
{
    juce::Typeface::Ptr createTypeface (const char* data, int size)
    {
        if (data == nullptr || size <= 0)
            return {};

        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }

    // The slot object is deliberately leaked: the typeface must outlive every font that JUCE may
    // still hold in its static caches when the module unloads.
    juce::Typeface::Ptr& makeSlot (const char* data, int size)
    {
        return *new juce::Typeface::Ptr (createTypeface (data, size));
    }

    juce::Font makeEmbeddedFont (const juce::Typeface::Ptr& typeface,
                                 const juce::String& family,
                                 float height,
                                 int styleFlags,
                                 bool fallbackEnabled)
    {
       #if JUCE_MAJOR_VERSION >= 8
        // A typeface replaces the name and style of the options with its own; JUCE asserts when
        // options that already carry a name are given a typeface, so start from the typeface.
        const auto options = typeface != nullptr ? juce::FontOptions (typeface).withHeight (height)
                                                 : juce::FontOptions (family, height, styleFlags);

        return juce::Font (options.withFallbackEnabled (fallbackEnabled));
       #else
        juce::ignoreUnused (fallbackEnabled);

        // JUCE 7 keeps the typeface only if the font is built from it; the family and style then
        // come from the typeface itself.
        if (typeface != nullptr)
            return juce::Font (typeface).withHeight (height);

        return juce::Font (family, height, styleFlags);
       #endif
    }
}

juce::Typeface::Ptr getMontserratMediumTypeface()
{
    static auto& slot = makeSlot (BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize);
    return slot;
}

juce::Typeface::Ptr getMontserratLightTypeface()
{
    static auto& slot = makeSlot (BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize);
    return slot;
}

juce::Typeface::Ptr getMontserratBoldTypeface()
{
    static auto& slot = makeSlot (BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize);
    return slot;
}

juce::Typeface::Ptr getJostBlackTypeface()
{
    static auto& slot = makeSlot (BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttfSize);
    return slot;
}

void preloadEmbeddedTypefaces()
{
    getMontserratMediumTypeface();
    getMontserratLightTypeface();
    getMontserratBoldTypeface();
    getJostBlackTypeface();
}

const juce::String& getMontserratFamilyName()
{
    static const juce::String name ("Montserrat");
    return name;
}

const juce::String& getMontserratLightFamilyName()
{
    static const juce::String name ("Montserrat Light");
    return name;
}

const juce::String& getJostFamilyName()
{
    static const juce::String name ("Jost");
    return name;
}

juce::Font makeMediumFont (float height)
{
    preloadEmbeddedTypefaces();
    return makeEmbeddedFont (getMontserratMediumTypeface(), getMontserratFamilyName(), height, juce::Font::plain, false);
}

juce::Font makeMediumFontWithFallback (float height)
{
    preloadEmbeddedTypefaces();
    return makeEmbeddedFont (getMontserratMediumTypeface(), getMontserratFamilyName(), height, juce::Font::plain, true);
}

juce::Font makeBoldFont (float height)
{
    preloadEmbeddedTypefaces();
    return makeEmbeddedFont (getMontserratBoldTypeface(), getMontserratFamilyName(), height, juce::Font::bold, false);
}

juce::Font makeBoldFontWithFallback (float height)
{
    preloadEmbeddedTypefaces();
    return makeEmbeddedFont (getMontserratBoldTypeface(), getMontserratFamilyName(), height, juce::Font::bold, true);
}

juce::Font makeLightFontWithFallback (float height)
{
    preloadEmbeddedTypefaces();
    return makeEmbeddedFont (getMontserratLightTypeface(), getMontserratLightFamilyName(), height, juce::Font::plain, true);
}

juce::Font makeJostFont (float height)
{
    preloadEmbeddedTypefaces();
    return makeEmbeddedFont (getJostBlackTypeface(), getJostFamilyName(), height, juce::Font::plain, false);
}

juce::Typeface::Ptr findEmbeddedTypeface (const juce::Font& font)
{
    preloadEmbeddedTypefaces();

    const auto name = font.getTypefaceName().toLowerCase();

    if (name.contains ("montserrat"))
    {
        // "Light" wins over the bold style: a light family is never drawn bold.
        if (name.contains ("light"))
            return getMontserratLightTypeface();

        return font.isBold() ? getMontserratBoldTypeface() : getMontserratMediumTypeface();
    }

    if (name.contains ("jost"))
        return getJostBlackTypeface();

    return getMontserratMediumTypeface();
}
