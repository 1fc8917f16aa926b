// SPDX-License-Identifier: GPL-3.0-or-later
// The faces for colour-blind eyes keep their four colours and the card's
// white apart in normal vision and in the three common kinds of dichromacy.
// The inks are read from the drawn faces, classic and high-definition; each
// vision is simulated with the matrices of Machado, Oliveira and Fernandes
// (2009) at severity 1.0 in linear sRGB, and the colours are compared in
// CIE Lab (D65) by CIE Delta E 2000, whose formula is checked against
// Sharma, Wu and Dalal's published test pairs.

#include "platform/gdi/BitmapLoading.h"
#include "platform/gdi/PngReading.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <optional>
#include <string>

namespace {

using platform::Bitmap;
using platform::Pixel;

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;

struct Vision {
    const char* name;
    Matrix m;
};

constexpr Matrix kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Machado, Oliveira and Fernandes, "A Physiologically-based Model for
// Simulation of Color Vision Deficiency" (2009), severity 1.0.
const Vision kVisions[] = {
    {"normal vision", kIdentity},
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

constexpr double kLeastDifference = 20.0;

double linear(std::uint8_t v)
{
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The colour as one with the vision sees it, in CIE Lab under D65.
Vector labSeen(Pixel p, const Matrix& m)
{
    const Vector rgb = {linear(platform::redOf(p)), linear(platform::greenOf(p)), linear(platform::blueOf(p))};
    Vector seen{};
    for (std::size_t i = 0; i < 3; ++i) {
        const double v = m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2];
        seen[i] = std::clamp(v, 0.0, 1.0);
    }
    const double x = (0.4124564 * seen[0] + 0.3575761 * seen[1] + 0.1804375 * seen[2]) / 0.95047;
    const double y = 0.2126729 * seen[0] + 0.7151522 * seen[1] + 0.0721750 * seen[2];
    const double z = (0.0193339 * seen[0] + 0.1191920 * seen[1] + 0.9503041 * seen[2]) / 1.08883;
    const auto f = [](double t) {
        constexpr double d = 6.0 / 29.0;
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// CIE Delta E 2000 with kL = kC = kH = 1, as Sharma, Wu and Dalal (2005)
// lay it out.
double deltaE2000(const Vector& lab1, const Vector& lab2)
{
    constexpr double pi = std::numbers::pi;
    const auto rad = [](double degrees) { return degrees * pi / 180; };
    const auto pow7 = [](double v) { return std::pow(v, 7); };
    const double c1 = std::hypot(lab1[1], lab1[2]);
    const double c2 = std::hypot(lab2[1], lab2[2]);
    const double cMean = (c1 + c2) / 2;
    const double g = 0.5 * (1 - std::sqrt(pow7(cMean) / (pow7(cMean) + pow7(25))));
    const double a1 = (1 + g) * lab1[1];
    const double a2 = (1 + g) * lab2[1];
    const double c1p = std::hypot(a1, lab1[2]);
    const double c2p = std::hypot(a2, lab2[2]);
    const auto hue = [&](double b, double a) {
        if (a == 0 && b == 0) {
            return 0.0;
        }
        const double h = std::atan2(b, a) * 180 / pi;
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(lab1[2], a1);
    const double h2 = hue(lab2[2], a2);
    const bool achromatic = c1p * c2p == 0;
    double dh = achromatic ? 0 : h2 - h1;
    if (dh > 180) {
        dh -= 360;
    } else if (dh < -180) {
        dh += 360;
    }
    const double dL = lab2[0] - lab1[0];
    const double dC = c2p - c1p;
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2));
    const double lMean = (lab1[0] + lab2[0]) / 2;
    const double cMeanP = (c1p + c2p) / 2;
    double hMean = h1 + h2;
    if (!achromatic) {
        hMean = std::abs(h1 - h2) <= 180 ? hMean / 2 : hMean < 360 ? (hMean + 360) / 2 : (hMean - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(rad(hMean - 30)) + 0.24 * std::cos(rad(2 * hMean)) +
                     0.32 * std::cos(rad(3 * hMean + 6)) - 0.20 * std::cos(rad(4 * hMean - 63));
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double rC = 2 * std::sqrt(pow7(cMeanP) / (pow7(cMeanP) + pow7(25)));
    const double sL = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
    const double sC = 1 + 0.045 * cMeanP;
    const double sH = 1 + 0.015 * cMeanP * t;
    const double rT = -std::sin(rad(2 * dTheta)) * rC;
    return std::sqrt(std::pow(dL / sL, 2) + std::pow(dC / sC, 2) + std::pow(dH / sH, 2) + rT * (dC / sC) * (dH / sH));
}

// The commonest colour of a face that is neither the card's white, the
// frame's black nor the shadow's silver: its ink.
Pixel inkOf(const Bitmap& face)
{
    std::map<Pixel, int> count;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            const Pixel p = face.pixel(x, y);
            if (p != platform::pixelRgb(255, 255, 255) && p != platform::pixelRgb(0, 0, 0) &&
                p != platform::pixelRgb(192, 192, 192)) {
                ++count[p];
            }
        }
    }
    const auto most = std::max_element(count.begin(), count.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == count.end() ? platform::pixelRgb(255, 255, 255) : most->first;
}

std::string named(Pixel p)
{
    char text[16];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", platform::redOf(p), platform::greenOf(p), platform::blueOf(p));
    return text;
}

TEST(MarkedFaceInks, DeltaE2000GivesThePublishedDifferences)
{
    const struct {
        Vector a, b;
        double expected;
    } pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
        {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
        {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
        {{50, 2.5, 0}, {58, 24, 15}, 19.4535},
        {{50, 2.5, 0}, {50, 3.1736, 0.5854}, 1.0000},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const auto& p : pairs) {
        EXPECT_NEAR(deltaE2000(p.a, p.b), p.expected, 5e-5) << p.a[0] << " " << p.a[1] << " " << p.a[2];
        EXPECT_NEAR(deltaE2000(p.b, p.a), p.expected, 5e-5) << "the other way round";
    }
    // White is L 100 in Lab, whatever the vision: the matrices keep it.
    for (const Vision& v : kVisions) {
        const Vector white = labSeen(platform::pixelRgb(255, 255, 255), v.m);
        EXPECT_NEAR(white[0], 100, 0.01) << v.name;
        EXPECT_NEAR(std::hypot(white[1], white[2]), 0, 0.5) << v.name;
    }
}

// The ink of each colour, the same in all its faces and both renditions,
// and every two of the inks and white far apart in every vision.
TEST(MarkedFaceInks, TheFourInksAndWhiteStayApartInEveryVision)
{
    const char* colours[] = {"red", "blue", "green", "purple"};
    std::array<Pixel, 5> inks{};
    for (int colour = 0; colour < 4; ++colour) {
        for (int value = 1; value <= 13; ++value) {
            const int face = colour * 13 + value;
            const std::optional<Bitmap> classic = platform::loadBitmap(resources::kovaniResources(), 400 + face);
            char name[24];
            std::snprintf(name, sizeof name, "marked-face-%02d", face);
            const std::optional<Bitmap> fine = platform::decodePng(resources::highDefinitionArt(name));
            ASSERT_TRUE(classic && fine) << name;
            const Pixel ink = inkOf(*classic);
            if (value == 1) {
                inks[static_cast<std::size_t>(colour)] = ink;
            }
            EXPECT_EQ(ink, inks[static_cast<std::size_t>(colour)]) << name << " against the first " << colours[colour];
            EXPECT_EQ(inkOf(*fine), ink) << name << " in high definition";
        }
    }
    inks[4] = platform::pixelRgb(255, 255, 255);
    const char* names[] = {"red", "blue", "green", "purple", "white"};
    for (const Vision& v : kVisions) {
        double least = 1000;
        for (std::size_t i = 0; i < inks.size(); ++i) {
            for (std::size_t j = i + 1; j < inks.size(); ++j) {
                const double d = deltaE2000(labSeen(inks[i], v.m), labSeen(inks[j], v.m));
                least = std::min(least, d);
                EXPECT_GE(d, kLeastDifference) << v.name << ": " << names[i] << " " << named(inks[i]) << " and "
                                               << names[j] << " " << named(inks[j]);
            }
        }
        std::printf("%s: the least Delta E 2000 is %.1f\n", v.name, least);
    }
}

// The same measure finds the classic inks wanting: red and green are the
// colours a red-green colour-blind player confuses.
TEST(MarkedFaceInks, TheClassicRedAndGreenAreTooCloseForRedGreenBlindness)
{
    const std::optional<Bitmap> red = platform::loadBitmap(resources::kovaniResources(), 1);
    const std::optional<Bitmap> green = platform::loadBitmap(resources::kovaniResources(), 27);
    ASSERT_TRUE(red && green);
    for (const Vision& v : {kVisions[1], kVisions[2]}) {
        EXPECT_LT(deltaE2000(labSeen(inkOf(*red), v.m), labSeen(inkOf(*green), v.m)), kLeastDifference) << v.name;
    }
}

}  // namespace
