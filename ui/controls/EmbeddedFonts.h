#pragma once

#include <juce_graphics/juce_graphics.h>

// The four typefaces compiled into the module, made once per process and never released (a
// typeface may still be referenced by fonts held in JUCE's caches while the module unloads).
// Each getter hands out its own counted reference; null only if the platform refused the data.
juce::Typeface::Ptr getMontserratMediumTypeface();
juce::Typeface::Ptr getMontserratLightTypeface();
juce::Typeface::Ptr getMontserratBoldTypeface();
juce::Typeface::Ptr getJostBlackTypeface();

// Makes all four typefaces (Medium, Light, Bold, Jost Black) so none is created mid-paint.
void preloadEmbeddedTypefaces();

const juce::String& getMontserratFamilyName();      // "Montserrat"
const juce::String& getMontserratLightFamilyName(); // "Montserrat Light"
const juce::String& getJostFamilyName();            // "Jost"

// Font makers; the argument is the height in pixels. The "WithFallback" variants let glyphs that
// the embedded typeface lacks come from system fonts (a JUCE 8 font option; JUCE 7 fonts have no
// such switch, so there the variants equal their plain makers). Never restyle a returned font
// (setBold, setTypefaceName, ...): JUCE 7 then drops the embedded typeface.
juce::Font makeMediumFont (float height);
juce::Font makeMediumFontWithFallback (float height);
juce::Font makeBoldFont (float height);
juce::Font makeBoldFontWithFallback (float height);
juce::Font makeLightFontWithFallback (float height);
juce::Font makeJostFont (float height);

// Maps any font to the embedded typeface that should draw it: "montserrat" + "light" in the
// typeface name gives Light, other Montserrat names give Bold or Medium by the bold style,
// "jost" gives Jost Black and every other name Montserrat Medium. Null when that slot is empty.
juce::Typeface::Ptr findEmbeddedTypeface (const juce::Font& font);
