/*
 * Blurs an image in place with integer sliding sums. blurImage checks the format, clamps the
 * radius and runs blurLine over every row and then over every column, reusing one stack buffer.
 * blurLine keeps a circular stack of 2r + 1 pixels and three per-channel sums: the
 * triangle-weighted total, the sum of the incoming half and the sum of the outgoing half. Each
 * output pixel costs a constant number of steps whatever the radius, and the tables scale the
 * weighted total back to a pixel value.
 */
#include "ui/controls/StackBlur.h"

#include <array>
#include <cstdint>

namespace StackBlurTables
{
    // The published Stack Blur tables.
    const juce::uint16 multiplier[255] =
    {
        512, 512, 456, 512, 328, 456, 335, 512, 405, 328, 271, 456, 388, 335, 292, 512,
        454, 405, 364, 328, 298, 271, 496, 456, 420, 388, 360, 335, 312, 292, 273, 512,
        482, 454, 428, 405, 383, 364, 345, 328, 312, 298, 284, 271, 259, 496, 475, 456,
        437, 420, 404, 388, 374, 360, 347, 335, 323, 312, 302, 292, 282, 273, 265, 512,
        497, 482, 468, 454, 441, 428, 417, 405, 394, 383, 373, 364, 354, 345, 337, 328,
        320, 312, 305, 298, 291, 284, 278, 271, 265, 259, 507, 496, 485, 475, 465, 456,
        446, 437, 428, 420, 412, 404, 396, 388, 381, 374, 367, 360, 354, 347, 341, 335,
        329, 323, 318, 312, 307, 302, 297, 292, 287, 282, 278, 273, 269, 265, 261, 512,
        505, 497, 489, 482, 475, 468, 461, 454, 447, 441, 435, 428, 422, 417, 411, 405,
        399, 394, 389, 383, 378, 373, 368, 364, 359, 354, 350, 345, 341, 337, 332, 328,
        324, 320, 316, 312, 309, 305, 301, 298, 294, 291, 287, 284, 281, 278, 274, 271,
        268, 265, 262, 259, 257, 507, 501, 496, 491, 485, 480, 475, 470, 465, 460, 456,
        451, 446, 442, 437, 433, 428, 424, 420, 416, 412, 408, 404, 400, 396, 392, 388,
        385, 381, 377, 374, 370, 367, 363, 360, 357, 354, 350, 347, 344, 341, 338, 335,
        332, 329, 326, 323, 320, 318, 315, 312, 310, 307, 304, 302, 299, 297, 294, 292,
        289, 287, 285, 282, 280, 278, 275, 273, 271, 269, 267, 265, 263, 261, 259,
    };

    const juce::uint8 shift[255] =
    {
        9, 11, 12, 13, 13, 14, 14, 15, 15, 15, 15, 16, 16, 16, 16, 17,
        17, 17, 17, 17, 17, 17, 18, 18, 18, 18, 18, 18, 18, 18, 18, 19,
        19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 20, 20, 20,
        20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 21,
        21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21,
        21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 22, 22, 22, 22, 22, 22,
        22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22,
        22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 23,
        23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
        23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
        23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
        23, 23, 23, 23, 23, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
        24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
        24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
        24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
        24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    };
}

namespace
{
    // Clamp range for the radius; 254 keeps radius indexing inside the 255-entry tables.
    constexpr int minRadius = 2;
    constexpr int maxRadius = 254;
    // Stack size for the largest radius, so one buffer serves every clamped radius.
    constexpr int maxStackEntries = 2 * maxRadius + 1;

    // Blurs one line of count pixels, stepping `stride` bytes from pixel to pixel. The stack holds
    // the window of 2r + 1 pixels; pixels beyond either end repeat the end pixel.
    template <int Channels>
    void blurLine (juce::uint8* line, int count, int stride, int radius, juce::uint8* stack) noexcept
    {
        // Callers must pass count >= 1, which blurImage ensures; with count 1, last is 0 and every
        // clamped read hits pixel 0.
        const int last = count - 1;
        // The window width and, with triangular weights, a weight sum of (r + 1)^2: r = 2 gives
        // weights 1, 2, 3, 2, 1 summing to 9.
        const int div = 2 * radius + 1;
        // The product of mul and the weighted sum, shifted right by shr, stands in for division by
        // (r + 1)^2.
        const std::uint64_t mul = StackBlurTables::multiplier[radius];
        const int shr = StackBlurTables::shift[radius];

        constexpr auto channelCount = static_cast<size_t> (Channels);
        // sumOut covers the left half and the centre, sumIn the right half. Moving the window
        // subtracts one and adds the other instead of reweighting every entry.
        std::uint64_t sum[channelCount] {}, sumIn[channelCount] {}, sumOut[channelCount] {};

        // Left half of the stack (and its centre): the first pixel repeated, weights 1 .. r + 1.
        for (int i = 0; i <= radius; ++i)
        {
            auto* entry = stack + Channels * i;

            for (int c = 0; c < Channels; ++c)
            {
                entry[c] = line[c];
                sum[c] += (std::uint64_t) line[c] * (std::uint64_t) (i + 1);
                sumOut[c] += line[c];
            }
        }

        // Right half: pixels 1 .. r (clamped to the last pixel), weights r .. 1.
        for (int i = 1; i <= radius; ++i)
        {
            // A radius longer than the line reads the last pixel again, which repeats the right
            // edge.
            const auto* src = line + (size_t) juce::jmin (i, last) * (size_t) stride;
            auto* entry = stack + Channels * (radius + i);

            for (int c = 0; c < Channels; ++c)
            {
                entry[c] = src[c];
                sum[c] += (std::uint64_t) src[c] * (std::uint64_t) (radius + 1 - i);
                sumIn[c] += src[c];
            }
        }

        int stackPointer = radius;
        // Index of the rightmost pixel already in the stack; it advances to last and then stays
        // there, so the last pixel repeats past the end.
        int incoming = juce::jmin (radius, last);
        auto* dst = line;

        for (int x = 0; x < count; ++x)
        {
            for (int c = 0; c < Channels; ++c)
                dst[c] = (juce::uint8) juce::jmin<std::uint64_t> (255, (sum[c] * mul) >> shr);

            dst += stride;

            for (int c = 0; c < Channels; ++c)
                sum[c] -= sumOut[c];

            // Slot of the oldest (leftmost) window pixel, taken modulo div: with r = 2, div = 5
            // and stackPointer 2, stackStart is 5 - 5 = 0.
            int stackStart = stackPointer + div - radius;
            if (stackStart >= div)
                stackStart -= div;

            auto* entry = stack + Channels * stackStart;

            for (int c = 0; c < Channels; ++c)
                sumOut[c] -= entry[c];

            if (incoming < last)
                ++incoming;

            const auto* src = line + (size_t) incoming * (size_t) stride;

            for (int c = 0; c < Channels; ++c)
            {
                // The leaving pixel's slot is overwritten by the entering pixel, which joins the
                // incoming half and adds one more step of weight to every right-side entry.
                entry[c] = src[c];
                sumIn[c] += src[c];
                sum[c] += sumIn[c];
            }

            // The pointer moves to the new centre, whose pixel then passes from the incoming half
            // to the outgoing half.
            if (++stackPointer >= div)
                stackPointer = 0;

            entry = stack + Channels * stackPointer;

            for (int c = 0; c < Channels; ++c)
            {
                sumOut[c] += entry[c];
                sumIn[c] -= entry[c];
            }
        }
    }

    template <int Channels>
    void blurImage (juce::Image& image, juce::Image::PixelFormat format, int radius)
    {
        // An image of another format is left untouched, so the channel count always matches the
        // pixel layout.
        if (! image.isValid() || image.getFormat() != format)
            return;

        const int width = image.getWidth();
        const int height = image.getHeight();

        if (width <= 0 || height <= 0)
            return;

        // A radius of 0 becomes 2 and one of 300 becomes 254.
        radius = juce::jlimit (minRadius, maxRadius, radius);

        juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

        // Every channel byte is blurred alike, so the byte order inside a pixel does not matter;
        // premultiplied colour stays premultiplied because the blur is linear and monotonic.
        if (data.pixelStride < Channels)
            return;

        // The buffer is zeroed, and blurLine fills it before each use, so it carries nothing from
        // one line to the next.
        std::array<juce::uint8, (size_t) Channels * maxStackEntries> stack {};

        for (int y = 0; y < height; ++y)
            blurLine<Channels> (data.getLinePointer (y), width, data.pixelStride, radius, stack.data());

        // The vertical pass reads the rows already blurred horizontally, stepping one line stride
        // per pixel.
        for (int x = 0; x < width; ++x)
            blurLine<Channels> (data.getPixelPointer (x, 0), height, data.lineStride, radius, stack.data());
    }
}

// Each wrapper pairs a channel count with the only format it accepts.
void applyStackBlurARGB (juce::Image& image, int radius)
{
    blurImage<4> (image, juce::Image::ARGB, radius);
}

void applyStackBlurRGB (juce::Image& image, int radius)
{
    blurImage<3> (image, juce::Image::RGB, radius);
}

void applyStackBlurSingleChannel (juce::Image& image, int radius)
{
    blurImage<1> (image, juce::Image::SingleChannel, radius);
}
