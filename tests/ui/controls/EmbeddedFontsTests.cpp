/*
 * Checks the embedded font support. Each typeface getter must return one shared typeface per face,
 * and the font makers must build fonts of the requested height on those typefaces.
 * findEmbeddedTypeface and KorGlobalLNF must map a requested family and bold flag to an embedded
 * face, and TransparentCalloutLookAndFeel must hand out one instance that lives only while a
 * caller holds it. The tables makerCases and lookupCases are shared by several tests, so the
 * lookup function and the look-and-feel are held to the same expectations. Font construction picks
 * the JUCE 8 FontOptions constructor or the older one at compile time.
 */
#include <gtest/gtest.h>

#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/KorGlobalLNF.h"

#include <functional>

namespace
{
// Builds a font of a named family and style flags through whichever constructor the JUCE major
// version offers; the 14-point height does not matter because the lookup tests compare only
// typefaces.
juce::Font fontNamed (const juce::String& family, int styleFlags)
{
   #if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (family, 14.0f, styleFlags));
   #else
    return juce::Font (family, 14.0f, styleFlags);
   #endif
}

// Like fontNamed but with no family given, so the font carries JUCE's default sans-serif name;
// used to check that an unnamed font still resolves to an embedded face.
juce::Font defaultSansFont (int styleFlags)
{
   #if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (14.0f, styleFlags));
   #else
    return juce::Font (14.0f, styleFlags);
   #endif
}

using TypefaceGetter = juce::Typeface::Ptr (*)();

// One font maker paired with the typeface, bold flag and fallback setting its font must have; name
// goes to SCOPED_TRACE so a failure reports which maker broke.
struct MakerCase
{
    const char* name;
    juce::Font (*maker) (float);
    TypefaceGetter typeface;
    bool bold;
    bool fallback;
};

// Only the two Bold makers expect the bold flag, and only the WithFallback makers expect font
// fallback, which is checked on JUCE 8 only.
const MakerCase makerCases[] = {
    { "makeMediumFont", makeMediumFont, getMontserratMediumTypeface, false, false },
    { "makeMediumFontWithFallback", makeMediumFontWithFallback, getMontserratMediumTypeface, false, true },
    { "makeBoldFont", makeBoldFont, getMontserratBoldTypeface, true, false },
    { "makeBoldFontWithFallback", makeBoldFontWithFallback, getMontserratBoldTypeface, true, true },
    { "makeLightFontWithFallback", makeLightFontWithFallback, getMontserratLightTypeface, false, true },
    { "makeJostFont", makeJostFont, getJostBlackTypeface, false, false },
};

struct LookupCase
{
    const char* family;
    int styleFlags;
    TypefaceGetter expected;
};

// Expected mapping as the rows give it: Montserrat picks Bold only with the bold flag (italic
// alone stays Medium); a name holding both Montserrat and light, in any case or order, picks Light
// even when bold; Jost in any case picks Jost Black even when bold; unknown names such as Arial or
// Light Sans get Medium whatever the style.
const LookupCase lookupCases[] = {
    { "Montserrat", juce::Font::bold, getMontserratBoldTypeface },
    { "Montserrat", juce::Font::plain, getMontserratMediumTypeface },
    { "Montserrat", juce::Font::italic, getMontserratMediumTypeface },
    { "Montserrat Light", juce::Font::bold, getMontserratLightTypeface },
    { "MONTSERRAT light", juce::Font::plain, getMontserratLightTypeface },
    { "Lightly Montserrat", juce::Font::plain, getMontserratLightTypeface },
    { "Jost", juce::Font::plain, getJostBlackTypeface },
    { "jOsT Black", juce::Font::bold, getJostBlackTypeface },
    { "Arial", juce::Font::bold, getMontserratMediumTypeface },
    { "Light Sans", juce::Font::plain, getMontserratMediumTypeface },
};
}

TEST (EmbeddedTypefaces, AreMadeOnceAndShared)
{
    const TypefaceGetter getters[] = { getMontserratMediumTypeface, getMontserratLightTypeface,
                                       getMontserratBoldTypeface, getJostBlackTypeface };

    for (auto getter : getters)
    {
        // Calling each getter twice must give the same object, so a typeface is created once and
        // reused rather than rebuilt per call.
        const auto first = getter();
        ASSERT_NE (first, nullptr);
        EXPECT_EQ (first.get(), getter().get());
    }

    // Guards against distinct weights being collapsed onto one shared typeface.
    EXPECT_NE (getMontserratMediumTypeface().get(), getMontserratBoldTypeface().get());
    EXPECT_NE (getMontserratMediumTypeface().get(), getMontserratLightTypeface().get());
}

TEST (EmbeddedTypefaces, HaveTheFamiliesOfTheirFiles)
{
    EXPECT_TRUE (getMontserratMediumTypeface()->getName().containsIgnoreCase ("Montserrat"));
    EXPECT_TRUE (getMontserratBoldTypeface()->getName().containsIgnoreCase ("Montserrat"));
    EXPECT_TRUE (getMontserratLightTypeface()->getName().containsIgnoreCase ("Montserrat"));
    EXPECT_TRUE (getJostBlackTypeface()->getName().containsIgnoreCase ("Jost"));
}

TEST (EmbeddedTypefaces, FamilyNames)
{
    EXPECT_EQ (getMontserratFamilyName(), "Montserrat");
    EXPECT_EQ (getMontserratLightFamilyName(), "Montserrat Light");
    EXPECT_EQ (getJostFamilyName(), "Jost");
    // Comparing addresses checks that the function returns a reference to one stored string, not a
    // fresh copy on each call.
    EXPECT_EQ (&getJostFamilyName(), &getJostFamilyName());
}

TEST (FontMakers, BuildOnTheEmbeddedTypefaces)
{
    for (const auto& c : makerCases)
    {
        SCOPED_TRACE (c.name);
        const auto font = c.maker (16.0f);

        EXPECT_FLOAT_EQ (font.getHeight(), 16.0f);
        EXPECT_EQ (font.isBold(), c.bold);
        EXPECT_FALSE (font.isItalic());
        EXPECT_FALSE (font.isUnderlined());
        // Pointer equality means the font carries the embedded typeface object itself, not just a
        // matching family name.
        EXPECT_EQ (font.getTypefacePtr().get(), c.typeface().get());

       #if JUCE_MAJOR_VERSION >= 8
        // getFallbackEnabled exists only from JUCE 8, so the fallback column goes unchecked on
        // older versions.
        EXPECT_EQ (font.getFallbackEnabled(), c.fallback);
       #endif
    }
}

TEST (FontMakers, KeepTheTypefaceAcrossHeightChanges)
{
    // Components copy fonts and change only the height; the embedded typeface must survive it.
    const auto font = makeBoldFont (12.0f).withHeight (30.0f);
    EXPECT_EQ (font.getTypefacePtr().get(), getMontserratBoldTypeface().get());
    EXPECT_FLOAT_EQ (font.getHeight(), 30.0f);
}

TEST (FontMakers, DrawVisibleText)
{
    // The true flag clears the image to transparent, so any pixel with alpha above 128 was painted
    // by the text.
    juce::Image image (juce::Image::ARGB, 80, 30, true);

    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (makeJostFont (24.0f));
        g.drawText ("Jost", image.getBounds(), juce::Justification::centred, false);
    }

    int covered = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x)
            covered += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;

    // 60 of the 2400 pixels is enough to show glyphs were drawn, without depending on exact glyph
    // shapes.
    EXPECT_GT (covered, 60);
}

TEST (TypefaceLookup, ChoosesByFamilyNameAndBoldStyle)
{
    for (const auto& c : lookupCases)
    {
        SCOPED_TRACE (juce::String (c.family) + " / style " + juce::String (c.styleFlags));
        EXPECT_EQ (findEmbeddedTypeface (fontNamed (c.family, c.styleFlags)).get(), c.expected().get());
    }

    // A bold flag alone, without a Montserrat name, does not select the Bold face.
    EXPECT_EQ (findEmbeddedTypeface (defaultSansFont (juce::Font::plain)).get(), getMontserratMediumTypeface().get());
    EXPECT_EQ (findEmbeddedTypeface (defaultSansFont (juce::Font::bold)).get(), getMontserratMediumTypeface().get());
}

TEST (KorGlobalLNF, AnswersWithTheEmbeddedTypeface)
{
    // Run over the same table, so getTypefaceForFont must agree with findEmbeddedTypeface case by
    // case.
    KorGlobalLNF lnf;

    for (const auto& c : lookupCases)
    {
        SCOPED_TRACE (c.family);
        EXPECT_EQ (lnf.getTypefaceForFont (fontNamed (c.family, c.styleFlags)).get(), c.expected().get());
    }

    EXPECT_EQ (lnf.getTypefaceForFont (defaultSansFont (juce::Font::plain)).get(), getMontserratMediumTypeface().get());
}

TEST (TransparentCalloutLookAndFeel, SharedInstanceLivesWhileHeld)
{
    auto first = TransparentCalloutLookAndFeel::getSharedInstance();
    auto second = TransparentCalloutLookAndFeel::getSharedInstance();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first.get(), second.get());

    // The weak pointer observes the instance without owning it, so its expiry shows when the last
    // caller's reference is gone.
    std::weak_ptr<TransparentCalloutLookAndFeel> watcher = first;
    first.reset();
    EXPECT_FALSE (watcher.expired());

    second.reset();
    EXPECT_TRUE (watcher.expired());   // the holder's own reference never keeps it alive

    auto third = TransparentCalloutLookAndFeel::getSharedInstance();
    ASSERT_NE (third, nullptr);
    // The new instance is built fresh; the old one stays dead rather than being revived.
    EXPECT_TRUE (watcher.expired());
    EXPECT_EQ (third.get(), TransparentCalloutLookAndFeel::getSharedInstance().get());
}

TEST (TransparentCalloutLookAndFeel, SharedInstanceIsOneAcrossThreads)
{
    // Each thread writes only its own slot, and the held pointers keep the instance alive until
    // all four are compared.
    std::shared_ptr<TransparentCalloutLookAndFeel> results[4];

    {
        // OwnedArray deletes the Getter threads when this scope closes, after each has had up to 5
        // s to finish.
        juce::OwnedArray<juce::Thread> threads;

        struct Getter final : juce::Thread
        {
            explicit Getter (std::shared_ptr<TransparentCalloutLookAndFeel>& r) : juce::Thread ("lnf"), result (r) {}
            void run() override { result = TransparentCalloutLookAndFeel::getSharedInstance(); }
            // Refers to a slot in results, which outlives the thread.
            std::shared_ptr<TransparentCalloutLookAndFeel>& result;
        };

        for (auto& r : results)
            threads.add (new Getter (r))->startThread();

        for (auto* t : threads)
            EXPECT_TRUE (t->waitForThreadToExit (5000));
    }

    for (auto& r : results)
        EXPECT_EQ (r.get(), results[0].get());
}
