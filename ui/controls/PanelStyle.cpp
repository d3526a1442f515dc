/*
 * Builds and paints shadowed rounded cards. The two factory functions fill a PanelStyle. drawPanel
 * clips to the card outline, draws both shadows through drawShadow, then the body gradient, the
 * top sheen, the bottom shade and the border. drawShadow works out the size of the shadow shape
 * and fetches a blurred image from getCachedShadowImage. That function looks the image up in a
 * process-wide map and renders any missing entry with renderShadowImage. The shown code never
 * erases from the map, so it only grows.
 */
#include "ui/controls/PanelStyle.h"

#include "ui/controls/StackBlur.h"

#include <map>
#include <tuple>

namespace
{
    constexpr int minShadowBlurRadius = 2;
    constexpr int maxShadowBlurRadius = 254;

    // The margin leaves room for the blur to spread outside the shape: radius 52 gives max(6, 110)
    // = 110 px per side, while radius 0 or any negative radius gives the floor of 6 px.
    int shadowMarginFor (int blurRadius)
    {
        return juce::jmax (6, 2 * blurRadius + 6);
    }

    // {width, height, corner radius x 100, blur radius, ARGB}
    using ShadowKey = std::tuple<int, int, int, int, juce::uint32>;

    // A function-local static, so the map is built on first use and every caller in the process
    // sees the same one.
    std::map<ShadowKey, juce::Image>& getShadowCache()
    {
        static std::map<ShadowKey, juce::Image> cache;
        return cache;
    }
}

// The untinted card: two black shadows, the first with a larger radius, spread and downward offset
// than the second, a dark translucent body gradient and white border and sheen.
PanelStyle PanelStyle::makeDefault()
{
    PanelStyle s;
    s.shadow1Colour = juce::Colour (0x7A000000);
    s.shadow1Radius = 52;
    s.shadow1Spread = 8.0f;
    s.shadow1OffsetY = 16.0f;

    s.shadow2Colour = juce::Colour (0x3B000000);
    s.shadow2Radius = 32;
    s.shadow2Spread = 4.0f;
    s.shadow2OffsetY = 5.0f;

    s.bodyTopColour = juce::Colour::fromFloatRGBA (0.06f, 0.06f, 0.07f, 0.87f);
    s.bodyBottomColour = juce::Colour::fromFloatRGBA (0.01f, 0.01f, 0.02f, 0.82f);
    s.borderColour = juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.2f);
    s.sheenColour = juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.1f);
    s.shadeColour = juce::Colour (0x3D000000);
    s.cornerRadius = 18.0f;
    s.borderThickness = 1.0f;
    return s;
}

PanelStyle PanelStyle::makeTinted (juce::Colour base)
{
    // brighter (a) and darker (a) scale by 1 / (1 + a) with truncating 8-bit arithmetic, which
    // gives the factors 0.8064516 (a = 0.24) and 0.862069 (a = 0.16).
    PanelStyle s;
    s.shadow1Colour = juce::Colours::black.withAlpha ((juce::uint8) 0x4C);
    s.shadow1Radius = 36;
    s.shadow1Spread = 5.0f;
    s.shadow1OffsetY = 10.0f;

    s.shadow2Colour = base.brighter (0.24f).withAlpha ((juce::uint8) 0x24);
    s.shadow2Radius = 24;
    s.shadow2Spread = 2.0f;
    s.shadow2OffsetY = 2.0f;

    s.bodyTopColour = base.brighter (0.16f).withAlpha ((juce::uint8) 0xE6);
    s.bodyBottomColour = base.darker (0.24f).withAlpha ((juce::uint8) 0xD6);
    s.borderColour = juce::Colours::white.withAlpha ((juce::uint8) 0x2E);
    s.sheenColour = juce::Colours::white.withAlpha ((juce::uint8) 0x08);
    s.shadeColour = juce::Colours::black.withAlpha ((juce::uint8) 0x2E);
    s.cornerRadius = 18.0f;
    s.borderThickness = 1.0f;
    return s;
}

juce::Image renderShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius)
{
    const int w = juce::jmax (1, width);
    const int h = juce::jmax (1, height);
    const int m = shadowMarginFor (blurRadius);

    // The image is created cleared, so everything outside the filled shape starts fully
    // transparent and only the shape's own pixels have anything for the blur to spread.
    juce::Image image (juce::Image::ARGB, w + 2 * m, h + 2 * m, true);

    {
        // The Graphics lives in its own scope, so it is destroyed before the blur works on the
        // image's pixels.
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillRoundedRectangle ((float) m, (float) m, (float) w, (float) h, cornerRadius);
    }

    if (image.isValid() && image.getWidth() > 0 && image.getHeight() > 0 && blurRadius > 0)
    {
        // The radius is clamped to 2..254 only here; a request of 300 blurs with 254, while the
        // margin above was still sized from 300.
        const int r = juce::jlimit (minShadowBlurRadius, maxShadowBlurRadius, blurRadius);

        // The image made above is always ARGB; the other cases send other formats to their
        // matching routines, and an unknown format is returned unblurred.
        switch (image.getFormat())
        {
            case juce::Image::ARGB:          applyStackBlurARGB (image, r); break;
            case juce::Image::RGB:           applyStackBlurRGB (image, r); break;
            case juce::Image::SingleChannel: applyStackBlurSingleChannel (image, r); break;
            case juce::Image::UnknownFormat:
            default:                         break;
        }
    }

    return image;
}

const juce::Image& getCachedShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius)
{
    const int w = juce::jmax (1, width);
    const int h = juce::jmax (1, height);
    // The radius is raised to 2 before it goes into the key, so radii 0, 1 and 2 share one entry
    // and renderShadowImage is always handed a positive radius.
    const int r = juce::jmax (minShadowBlurRadius, blurRadius);

    auto& cache = getShadowCache();
    // The corner radius is keyed in hundredths: 18.0 becomes 1800, and radii that round to the
    // same hundredth share an image. The full ARGB value is part of the key, so each tint and
    // alpha gets its own entry.
    const ShadowKey key { w, h, juce::roundToInt (cornerRadius * 100.0f), r, colour.getARGB() };

    if (auto found = cache.find (key); found != cache.end())
        return found->second;

    // emplace inserts the new image and returns its node. std::map never moves nodes on insertion
    // and nothing here erases them, so the returned reference stays valid for the rest of the
    // process.
    return cache.emplace (key, renderShadowImage (w, h, cornerRadius, colour, r)).first->second;
}

void drawShadow (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius, juce::Colour colour,
                 int blurRadius, float spread, float offsetY)
{
    // A fully transparent shadow returns before touching the cache, so it adds no entry.
    if (colour.getAlpha() == 0)
        return;

    // The margin must be that of the cached image, which is rendered with at least radius 2;
    // a margin taken from a smaller raw radius would misplace the image by up to 4 px.
    const int m = shadowMarginFor (juce::jmax (minShadowBlurRadius, blurRadius));

    // The shape is the bounds grown by spread on both sides: a 300 x 200 card with spread 8 asks
    // for 316 x 216. A negative spread larger than half the size floors at 1 px.
    const int sw = juce::roundToInt (juce::jmax (0.0f, bounds.getWidth() + 2.0f * spread));
    const int sh = juce::roundToInt (juce::jmax (0.0f, bounds.getHeight() + 2.0f * spread));
    const auto& image = getCachedShadowImage (juce::jmax (1, sw), juce::jmax (1, sh), cornerRadius, colour, blurRadius);

    // The shape sits m pixels inside the image, so subtracting m lands it at bounds minus spread.
    // With radius 52 (m = 110), spread 8 and offsetY 16, a card at (40, 30) draws the image at
    // (-78, -72).
    const int x0 = juce::roundToInt (bounds.getX() - spread) - m;
    const int y0 = juce::roundToInt (bounds.getY() - spread + offsetY) - m;

    // The true flag makes drawImageAt paint the current brush through the image's alpha channel.
    if (image.isValid())
        g.drawImageAt (image, x0, y0, true);
}

void drawPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelStyle& s)
{
    const float x = bounds.getX();
    const float y = bounds.getY();
    const float w = bounds.getWidth();
    const float h = bounds.getHeight();

    juce::Path outline;
    outline.addRoundedRectangle (x, y, w, h, s.cornerRadius);

    // Restores the clip and fill when drawPanel returns, so the caller's Graphics is left as it
    // was.
    juce::Graphics::ScopedSaveState savedState (g);
    // Every later step, the shadows included, is clipped to the card's rounded outline.
    g.reduceClipRegion (outline);

    // The shadows take the caller's current fill; drawn first in a paint that is opaque black.
    drawShadow (g, bounds, s.cornerRadius, s.shadow1Colour, s.shadow1Radius, s.shadow1Spread, s.shadow1OffsetY);
    drawShadow (g, bounds, s.cornerRadius, s.shadow2Colour, s.shadow2Radius, s.shadow2Spread, s.shadow2OffsetY);

    g.setGradientFill (juce::ColourGradient (s.bodyTopColour, x, y, s.bodyBottomColour, x, y + h, false));
    g.fillRoundedRectangle (bounds, s.cornerRadius);

    // The sheen and shade are inset 1.5 px on every side. A card under 3 px wide or tall gets
    // zero-sized fills instead of negative ones.
    const float ix = x + 1.5f;
    const float iy = y + 1.5f;
    const float iw = juce::jmax (0.0f, w - 3.0f);
    const float ih = juce::jmax (0.0f, h - 3.0f);
    const float cx = ix + iw * 0.5f;

    // For a 200 px tall card, ih = 197 and the sheen covers y + 1.5 to y + 93.5, fading from
    // sheenColour to transparent.
    const float topH = juce::jmin (ih, 0.46f * h);
    g.setGradientFill (juce::ColourGradient (s.sheenColour, cx, iy, s.sheenColour.withAlpha ((juce::uint8) 0), cx, iy + topH, false));
    g.fillRect (ix, iy, iw, topH);

    // For the same 200 px card the shade is 104 px tall, from by = y + 94.5 down to the inset
    // bottom, leaving 1 px between sheen and shade.
    const float botH = juce::jmin (ih, 0.52f * h);
    const float by = iy + ih - botH;
    g.setGradientFill (juce::ColourGradient (s.shadeColour.withAlpha ((juce::uint8) 0), cx, by, s.shadeColour, cx, by + botH, false));
    g.fillRect (ix, by, iw, botH);

    g.setColour (s.borderColour);
    // The half-pixel inset and 1 px smaller size keep a 1 px stroke centred on pixel rows inside
    // the bounds instead of straddling the edge.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f),
                            s.cornerRadius, s.borderThickness);
}

namespace ShadowCacheDiagnostics
{
    // Counts entries in the map, one per distinct key rendered so far.
    size_t getEntryCount()
    {
        return getShadowCache().size();
    }
}
