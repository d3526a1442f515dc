/*
 * Tests the stack blur against a direct reference built in this file. The reference blurs each
 * channel's rows and then its columns with a triangular window, scaling each weighted sum by the
 * multiplier and shift tables. The parameterised test runs random premultiplied images of every
 * pixel format through both and demands identical bytes. Other tests check the tables against
 * 1/(r+1)², a hand-worked blur of a small square, that colour never exceeds alpha, that a flat
 * image is unchanged, and that mismatched formats and invalid images are left alone.
 */
#include <gtest/gtest.h>

#include "ui/controls/StackBlur.h"

#include <random>
#include <vector>

namespace
{
// The straightforward form of the blur: for every output pixel, the weighted sum over the window
// (weights 1 .. r + 1 .. 1, edge pixels repeated) scaled by the table, rows first, then columns.
// The incremental stack version must match it exactly.
std::vector<int> referenceBlurLine (const std::vector<int>& line, int radius)
{
    const int n = (int) line.size();
    std::vector<int> out ((size_t) n);
    // The weights 1..r+1..1 sum to (r+1)², so multiplier / 2^shift stands in for dividing by that
    // sum; for radius 2 the sum is 9.
    const auto mul = (std::uint64_t) StackBlurTables::multiplier[radius];
    const int shr = StackBlurTables::shift[radius];

    for (int x = 0; x < n; ++x)
    {
        std::uint64_t sum = 0;

        for (int k = -radius; k <= radius; ++k)
        {
            // Clamping the index repeats the edge pixel for window positions that fall off either
            // end of the line.
            const int index = juce::jlimit (0, n - 1, x + k);
            sum += (std::uint64_t) line[(size_t) index] * (std::uint64_t) (radius + 1 - std::abs (k));
        }

        // The right shift floors the result, and the cap at 255 keeps it within a byte.
        out[(size_t) x] = (int) juce::jmin<std::uint64_t> (255, (sum * mul) >> shr);
    }

    return out;
}

// Pixels as [y][x][channel] bytes in memory order.
using Planes = std::vector<std::vector<std::vector<int>>>;

// Reads the raw stored bytes rather than getPixelAt colours, so premultiplied values and channel
// order are compared as they sit in memory.
Planes readBytes (const juce::Image& image, int channels)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    Planes p ((size_t) image.getHeight(), std::vector<std::vector<int>> ((size_t) image.getWidth(), std::vector<int> ((size_t) channels)));

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            for (int c = 0; c < channels; ++c)
                p[(size_t) y][(size_t) x][(size_t) c] = data.getPixelPointer (x, y)[c];

    return p;
}

// Takes the planes by value and blurs the copy. Each channel's rows are blurred first, and the
// rounded row results feed the columns, the order the hand-worked test depends on.
Planes referenceBlur (Planes p, int channels, int radius)
{
    const int h = (int) p.size();
    const int w = (int) p[0].size();

    for (int c = 0; c < channels; ++c)
    {
        for (int y = 0; y < h; ++y)
        {
            std::vector<int> line ((size_t) w);
            for (int x = 0; x < w; ++x) line[(size_t) x] = p[(size_t) y][(size_t) x][(size_t) c];
            line = referenceBlurLine (line, radius);
            for (int x = 0; x < w; ++x) p[(size_t) y][(size_t) x][(size_t) c] = line[(size_t) x];
        }

        for (int x = 0; x < w; ++x)
        {
            std::vector<int> line ((size_t) h);
            for (int y = 0; y < h; ++y) line[(size_t) y] = p[(size_t) y][(size_t) x][(size_t) c];
            line = referenceBlurLine (line, radius);
            for (int y = 0; y < h; ++y) p[(size_t) y][(size_t) x][(size_t) c] = line[(size_t) y];
        }
    }

    return p;
}

int channelsOf (juce::Image::PixelFormat format)
{
    // Bytes per pixel: 4 for ARGB, 3 for RGB, 1 otherwise.
    return format == juce::Image::ARGB ? 4 : format == juce::Image::RGB ? 3 : 1;
}

void blurByFormat (juce::Image& image, int radius)
{
    // Calls the blur that matches the image's format; an unknown format is left untouched.
    switch (image.getFormat())
    {
        case juce::Image::ARGB:          applyStackBlurARGB (image, radius); break;
        case juce::Image::RGB:           applyStackBlurRGB (image, radius); break;
        case juce::Image::SingleChannel: applyStackBlurSingleChannel (image, radius); break;
        case juce::Image::UnknownFormat:
        default:                         break;
    }
}

// Random premultiplied content: every colour byte at most the pixel's alpha.
juce::Image makeRandomImage (juce::Image::PixelFormat format, int w, int h, unsigned seed)
{
    juce::Image image (format, w, h, true);
    // A fixed seed gives every run the same content.
    std::mt19937 rng (seed);
    std::uniform_int_distribution<int> byte (0, 255);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Four bytes are drawn per pixel in every format, and only the ones the format stores
            // are used.
            const auto a = (juce::uint8) byte (rng);
            const auto r = (juce::uint8) byte (rng), g = (juce::uint8) byte (rng), b = (juce::uint8) byte (rng);

            // Storing a Colour with alpha into an ARGB image premultiplies it, which keeps each
            // colour byte within alpha.
            if (format == juce::Image::ARGB)
                image.setPixelAt (x, y, juce::Colour (r, g, b, a));
            else if (format == juce::Image::RGB)
                image.setPixelAt (x, y, juce::Colour (r, g, b));
            else
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) 0, 0, 0, a));
        }

    return image;
}

// One parameter set: pixel format, image size and the radius passed to the blur.
struct BlurCase
{
    juce::Image::PixelFormat format;
    int width, height, radius;
};

class StackBlurMatchesReference : public ::testing::TestWithParam<BlurCase> {};
}

TEST (StackBlurTables, ApproximateTheInverseSquaredWindowWeight)
{
    // For radius 4, 328 / 2^13 ≈ 0.04004, against the exact 1/25 = 0.04.
    EXPECT_EQ (StackBlurTables::multiplier[0], 512);
    EXPECT_EQ (StackBlurTables::multiplier[4], 328);
    EXPECT_EQ (StackBlurTables::multiplier[254], 259);
    EXPECT_EQ (StackBlurTables::shift[0], 9);
    EXPECT_EQ (StackBlurTables::shift[4], 13);
    EXPECT_EQ (StackBlurTables::shift[254], 24);

    // Every radius from 0 to 254 is checked.
    for (int r = 0; r < 255; ++r)
    {
        const double exact = 1.0 / ((r + 1.0) * (r + 1.0));
        const double approx = StackBlurTables::multiplier[r] / std::pow (2.0, StackBlurTables::shift[r]);
        EXPECT_GE (approx, exact) << "radius " << r;          // a full-scale window never loses its top value
        // Within 1/256 of the exact weight, the scaled sum overshoots the true average of byte
        // values by less than one.
        EXPECT_LT (approx, exact * (1.0 + 1.0 / 256.0)) << "radius " << r;
        EXPECT_LE (StackBlurTables::multiplier[r], 512) << "radius " << r;
    }
}

TEST (StackBlur, BlursACentredSquareToKnownValues)
{
    // 9 x 9 single channel, a 3 x 3 square of 255 in the middle, radius 2 (weights 1 2 3 2 1 / 9).
    juce::Image image (juce::Image::SingleChannel, 9, 9, true);
    for (int y = 3; y <= 5; ++y)
        for (int x = 3; x <= 5; ++x)
            image.setPixelAt (x, y, juce::Colours::white);

    applyStackBlurSingleChannel (image, 2);

    // Rows: 255 x 7 / 9 -> 198 at the centre; columns: 198 x 7 / 9 -> 154.
    EXPECT_EQ (image.getPixelAt (4, 4).getAlpha(), 154);
    // Two rows above the square's centre only rows 3 and 4 (weights 2 and 1) reach it: 198 x 3 / 9.
    EXPECT_EQ (image.getPixelAt (4, 2).getAlpha(), 66);
    EXPECT_EQ (image.getPixelAt (4, 6).getAlpha(), 66);
    // Column 1 reaches the square's first column with weight 1: 255 / 9 -> 28, then 28 x 7 / 9.
    EXPECT_EQ (image.getPixelAt (1, 4).getAlpha(), 21);
    // Three columns from the square's edge is beyond radius 2, so nothing reaches this pixel.
    EXPECT_EQ (image.getPixelAt (0, 4).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
}

TEST_P (StackBlurMatchesReference, ByteForByte)
{
    const auto param = GetParam();
    const int channels = channelsOf (param.format);
    // The seed varies with the radius, so each case blurs different content.
    auto image = makeRandomImage (param.format, param.width, param.height, 1234u + (unsigned) param.radius);

    // The reference uses the radius clamped to 2..254, which is what the 0 and 999 cases expect
    // the blur to apply.
    const auto expected = referenceBlur (readBytes (image, channels), channels, juce::jlimit (2, 254, param.radius));
    blurByFormat (image, param.radius);

    // Exact equality: any rounding difference in the incremental sums fails the test.
    EXPECT_EQ (readBytes (image, channels), expected);
}

INSTANTIATE_TEST_SUITE_P (Formats, StackBlurMatchesReference, ::testing::Values (
    BlurCase { juce::Image::ARGB, 9, 9, 2 },
    BlurCase { juce::Image::ARGB, 13, 7, 3 },
    BlurCase { juce::Image::ARGB, 5, 11, 20 },          // radius longer than the lines
    BlurCase { juce::Image::ARGB, 1, 1, 4 },
    BlurCase { juce::Image::RGB, 9, 9, 2 },
    BlurCase { juce::Image::RGB, 12, 6, 5 },
    BlurCase { juce::Image::SingleChannel, 9, 9, 2 },
    BlurCase { juce::Image::SingleChannel, 17, 3, 7 },
    BlurCase { juce::Image::SingleChannel, 8, 8, 0 },   // clamped up to 2
    BlurCase { juce::Image::SingleChannel, 6, 6, 999 }  // clamped down to 254
), [] (const auto& testInfo)
{
    const auto& c = testInfo.param;
    // Names cases like ARGB_9x9_r2, so a failure shows its format, size and radius.
    const auto* format = c.format == juce::Image::ARGB ? "ARGB" : c.format == juce::Image::RGB ? "RGB" : "Single";
    return std::string (format) + "_" + std::to_string (c.width) + "x" + std::to_string (c.height) + "_r" + std::to_string (c.radius);
});

TEST (StackBlur, KeepsPremultipliedColourWithinAlpha)
{
    auto image = makeRandomImage (juce::Image::ARGB, 16, 16, 99u);
    applyStackBlurARGB (image, 3);

    juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // Reads the stored premultiplied pixel, since getPixelAt returns an unpremultiplied
            // colour.
            const auto* p = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
            EXPECT_LE (p->getRed(), p->getAlpha());
            EXPECT_LE (p->getGreen(), p->getAlpha());
            EXPECT_LE (p->getBlue(), p->getAlpha());
        }
}

TEST (StackBlur, LeavesAUniformImageUnchanged)
{
    juce::Image image (juce::Image::ARGB, 10, 6, false);
    image.clear (image.getBounds(), juce::Colour (0xFF804020));

    // On a flat image every window holds one value v, so at radius 4 the result is v·25·328 >> 13.
    // For v = 255 that is 255.25, floored to 255.
    applyStackBlurARGB (image, 4);

    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getARGB(), 0xFF804020u);
}

TEST (StackBlur, IgnoresAnImageOfAnotherFormat)
{
    auto image = makeRandomImage (juce::Image::ARGB, 8, 8, 7u);
    const auto before = readBytes (image, 4);

    // An ARGB image passed to the RGB and single-channel blurs must keep its bytes.
    applyStackBlurRGB (image, 3);
    applyStackBlurSingleChannel (image, 3);

    EXPECT_EQ (readBytes (image, 4), before);

    juce::Image invalid;
    // A null image must go through without becoming valid.
    applyStackBlurARGB (invalid, 3);
    EXPECT_FALSE (invalid.isValid());
}
