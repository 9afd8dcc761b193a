/*
 * Exercises the signal toolbox's flat functions: extremes of one or paired signals, two-point
 * interpolation, up-sampling by interpolation and decimation into blocks. Each family is checked
 * on hand-worked cases, on broad sweeps of sizes and on argument checks, where a refused call must
 * return -1 and an accepted one 0. Output buffers are prefilled with a sentinel, so a slot the
 * toolbox skips shows up as a failure instead of passing on leftover memory. Angular results are
 * compared on the circle by a helper, so 0 and 360 count as equal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <limits>
#include <numeric>
#include <vector>

#include "helm/sigproc/SignalToolbox.h"

namespace {

// Sentinel written into output buffers before each call; a slot still holding it afterwards was
// never written. It must differ from every value the ramps and constants fed in here can produce.
constexpr double kUnwritten = -12345;

// Shortest separation of two angles in degrees, in [0, 180]: fmod folds the gap into [0, 360) and
// the min takes the shorter way round. Example: 350 and 10 give d = 340, then min(340, 20) = 20.
double circular_distance(double a, double b)
{
    double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360 - d);
}

// x holds -2 at samples 2 and 4 and 4 at samples 1 and 3, so the expected paired values 30 and 20
// are the y of the first occurrence; a later tie must not replace an earlier extreme.
TEST(SignalExtremes, TiesKeepTheFirstSampleAndPairsFollowX)
{
    const double x[] = {1, 4, -2, 4, -2, 3};
    const double y[] = {10, 20, 30, 40, 50, 60};
    double lo = 0, hi = 0, yLo = 0, yHi = 0;
    ASSERT_EQ(F_DllMinMaxSignalD(x, 6, &lo, &hi), 0);
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 4);
    ASSERT_EQ(F_DllMinMaxSignalXY(x, y, 6, &lo, &yLo, &hi, &yHi), 0);
    EXPECT_EQ(yLo, 30);
    EXPECT_EQ(yHi, 20);

    // The minimum sits at index 0, so this passes only if the first sample itself seeds the
    // search.
    const double first[] = {-1, 0, 5};
    ASSERT_EQ(F_DllMinMaxSignalXY(first, y, 3, &lo, &yLo, &hi, &yHi), 0);
    EXPECT_EQ(yLo, y[0]);  // smallest x at sample 0

    // The float variant must give the same extremes as the double one.
    const float f[] = {2.5f, -1.5f, 7.0f};
    float flo = 0, fhi = 0;
    ASSERT_EQ(F_DllMinMaxSignalF(f, 3, &flo, &fhi), 0);
    EXPECT_EQ(flo, -1.5f);
    EXPECT_EQ(fhi, 7.0f);
}

// Each of these has one null pointer or a count of zero or below, and each must return -1.
TEST(SignalExtremes, RefuseBadArguments)
{
    const double x[] = {1, 2};
    double a = 0, b = 0, c = 0, d = 0;
    float fa = 0, fb = 0;
    const float f[] = {1, 2};
    EXPECT_EQ(F_DllMinMaxSignalD(nullptr, 2, &a, &b), -1);
    EXPECT_EQ(F_DllMinMaxSignalD(x, 0, &a, &b), -1);
    EXPECT_EQ(F_DllMinMaxSignalD(x, 2, nullptr, &b), -1);
    EXPECT_EQ(F_DllMinMaxSignalD(x, 2, &a, nullptr), -1);
    EXPECT_EQ(F_DllMinMaxSignalF(f, -1, &fa, &fb), -1);
    EXPECT_EQ(F_DllMinMaxSignalF(f, 2, &fa, nullptr), -1);
    EXPECT_EQ(F_DllMinMaxSignalXY(x, nullptr, 2, &a, &b, &c, &d), -1);
    EXPECT_EQ(F_DllMinMaxSignalXY(x, x, 2, &a, nullptr, &c, &d), -1);
    EXPECT_EQ(F_DllMinMaxSignalXY(x, x, 2, &a, &b, &c, nullptr), -1);
}

// Each case interpolates linearly between (x1, y1) and (x2, y2) at x, extrapolating outside the
// interval. With angular set the path takes the short way round: 170 to -170 meets at 180, 350 to
// 10 at 0. When x1 and x2 are only 1e-6 apart the expected result is y1 whatever x is.
TEST(InterpolData, LinearAngularAndDegenerate)
{
    struct Case {
        double y1, y2, x1, x2, x;
        bool angular;
        double expected;
    };
    const Case cases[] = {
        {0, 10, 0, 2, 1, false, 5},
        {0, 10, 0, 2, 3, false, 15},  // extrapolates
        {350, 10, 0, 2, 1, true, 0},  // through north, not 180
        {10, 350, 0, 2, 1, true, 0},
        {170, -170, 0, 1, 0.5, true, 180},
        {90, 90, 0, 1, 0.25, true, 90},
        {7, 9, 1, 1.000001, 5, false, 7},  // times too close: the left value
        {7, 9, 1, 1.000001, 5, true, 7},
    };
    // Angular results go through circular_distance because 0 and 360 name the same direction.
    for (const Case& c : cases) {
        double got = F_InterpolData(c.y1, c.y2, c.x1, c.x2, c.x, c.angular);
        if (c.angular)
            EXPECT_NEAR(circular_distance(got, c.expected), 0, 1e-9) << c.y1 << " " << c.y2;
        else
            EXPECT_DOUBLE_EQ(got, c.expected);
    }
}

// Up-sampling: inputs land on their rounded positions and every slot
// between is written.
struct UpCase {
    // Input and output sample counts; nOut is never below nIn in these cases.
    int nIn, nOut;
    std::vector<int> positions;  // where input i lands
};

// Lets GoogleTest name each parameter by its sizes instead of printing the struct's raw bytes.
void PrintTo(const UpCase& c, std::ostream* os)
{
    *os << c.nIn << " to " << c.nOut;
}

class UpSampling : public ::testing::TestWithParam<UpCase> {};

// Inputs are the ramp 1..nIn, so each landed input is recognisable by value, the sentinel catches
// gaps and the non-decreasing check catches an interpolated value outside its neighbours. The
// float variant must then match the double result slot by slot to float precision.
TEST_P(UpSampling, WritesEverySlotWithInputsAtTheirPositions)
{
    const UpCase& c = GetParam();
    std::vector<double> in(static_cast<size_t>(c.nIn));
    std::iota(in.begin(), in.end(), 1.0);
    std::vector<double> out(static_cast<size_t>(c.nOut), kUnwritten);
    ASSERT_EQ(F_DllInterpolSignalD(in.data(), c.nIn, out.data(), c.nOut, false), 0);
    for (size_t i = 0; i < c.positions.size(); ++i)
        EXPECT_EQ(out[static_cast<size_t>(c.positions[i])], in[i]) << "input " << i;
    for (int s = 0; s < c.nOut; ++s)
        EXPECT_NE(out[static_cast<size_t>(s)], kUnwritten) << "slot " << s;
    // A ramp stays a ramp: interpolated slots are between their neighbours.
    for (int s = 1; s < c.nOut; ++s)
        EXPECT_GE(out[static_cast<size_t>(s)], out[static_cast<size_t>(s - 1)]);

    std::vector<float> fin(in.begin(), in.end()), fout(static_cast<size_t>(c.nOut), kUnwritten);
    ASSERT_EQ(F_DllInterpolSignalF(fin.data(), c.nIn, fout.data(), c.nOut, false), 0);
    for (int s = 0; s < c.nOut; ++s)
        EXPECT_FLOAT_EQ(fout[static_cast<size_t>(s)], static_cast<float>(out[static_cast<size_t>(s)]));
}

// Positions follow round(i * r) with r = (nOut - 1) / (nIn - 1). Example 4 to 11: r = 10/3, input
// 1 lands at 3.33 rounded to 3, input 2 at 6.67 rounded to 7, input 3 exactly at 10. For 11 to
// 1001, r = 100 and positions need no rounding.
INSTANTIATE_TEST_SUITE_P(
    Sizes, UpSampling,
    ::testing::Values(UpCase{3, 5, {0, 2, 4}},   // r = 2: 1 and 3 interpolated
                      UpCase{3, 6, {0, 3, 5}},   // r = 2.5: 2.5 rounds up
                      UpCase{4, 4, {0, 1, 2, 3}},  // r = 1: a copy
                      UpCase{2, 2, {0, 1}},
                      UpCase{11, 1001, {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
                      UpCase{4, 11, {0, 3, 7, 10}},
                      // 16.5 * 3 = 49.5 rounds up, 16.5 * 2 = 33 stays
                      UpCase{7, 100, {0, 17, 33, 50, 66, 83, 99}}));

// Where (nOut-1)/(nIn-1) is not a whole number a ratio rounded to single
// precision can fall short of the last slot (4 -> 11: 3.3333333 * 3 =
// 9.9999998); positions are computed exactly, so it never does.
TEST(UpSampling, LastInputAlwaysLandsOnTheLastSlot)
{
    // Sweeps nIn from 2 to 60 against nOut rising from nIn by steps of 7; only the last input is
    // 2.0, so the last slot equals 2.0 only if the final input lands exactly on it. The pair
    // function gets the same array as both coordinates, so both of its outputs must end in 2.0.
    for (int nIn = 2; nIn <= 60; ++nIn) {
        for (int nOut = nIn; nOut <= 400; nOut += 7) {
            SCOPED_TRACE(::testing::Message() << nIn << " -> " << nOut);
            std::vector<double> in(static_cast<size_t>(nIn), 1.0), out(static_cast<size_t>(nOut), kUnwritten);
            in.back() = 2.0;
            ASSERT_EQ(F_DllInterpolSignalD(in.data(), nIn, out.data(), nOut, false), 0);
            ASSERT_EQ(out.back(), 2.0);
            for (double v : out)
                ASSERT_NE(v, kUnwritten);

            std::vector<double> xo(out.size(), kUnwritten), yo(out.size(), kUnwritten);
            ASSERT_EQ(F_DllInterpolSignalXY(in.data(), in.data(), nIn, xo.data(), yo.data(), nOut, false), 0);
            ASSERT_EQ(xo.back(), 2.0);
            ASSERT_EQ(yo.back(), 2.0);
            for (size_t s = 0; s < xo.size(); ++s) {
                ASSERT_NE(xo[s], kUnwritten) << "slot " << s;
                ASSERT_NE(yo[s], kUnwritten) << "slot " << s;
            }
        }
    }
}

// With the angular flag the midpoint between 350 and 10 must be 0 on the circle, not the linear
// 180.
TEST(UpSampling, AngularSignalTurnsThroughNorth)
{
    const double in[] = {350, 10};
    double out[3];
    ASSERT_EQ(F_DllInterpolSignalD(in, 2, out, 3, true), 0);
    EXPECT_NEAR(circular_distance(out[1], 0), 0, 1e-9);
}

// The pair version places input i at floor(i * r), unlike the rounding of the single-signal
// version, and fills the slots between linearly in both coordinates. Slot 3 is one third of the
// way from slot 2 to slot 5, so x = 10 + 10/3 = 40/3 and y = 200 + 200/3.
TEST(UpSampling, PairPlacesByFloorAndInterpolatesTheSecondLinearly)
{
    const double x[] = {0, 10, 20};
    const double y[] = {100, 200, 400};
    std::vector<double> xo(6, kUnwritten), yo(6, kUnwritten);
    // r = 2.5: inputs at floor(0) = 0, floor(2.5) = 2, 5.
    ASSERT_EQ(F_DllInterpolSignalXY(x, y, 3, xo.data(), yo.data(), 6, false), 0);
    const double xExpected[] = {0, 5, 10, 40.0 / 3, 50.0 / 3, 20};
    for (size_t s = 0; s < 6; ++s)
        EXPECT_NEAR(xo[s], xExpected[s], 1e-12) << s;
    EXPECT_EQ(yo[0], 100);
    EXPECT_EQ(yo[1], 150);
    EXPECT_EQ(yo[2], 200);
    EXPECT_NEAR(yo[3], 200 + 200.0 / 3, 1e-12);
    EXPECT_NEAR(yo[4], 200 + 400.0 / 3, 1e-12);
    EXPECT_EQ(yo[5], 400);
}

// Refused: fewer outputs than inputs, an input count of 1 or below, null input or output arrays,
// in each of the three variants.
TEST(UpSampling, RefusesBadArguments)
{
    double in[4] = {1, 2, 3, 4}, out[8];
    float fin[4] = {1, 2, 3, 4}, fout[8];
    EXPECT_EQ(F_DllInterpolSignalD(in, 4, out, 3, false), -1);  // fewer outputs than inputs
    EXPECT_EQ(F_DllInterpolSignalD(in, 1, out, 8, false), -1);
    EXPECT_EQ(F_DllInterpolSignalD(in, 4, out, 1, false), -1);
    EXPECT_EQ(F_DllInterpolSignalD(nullptr, 4, out, 8, false), -1);
    EXPECT_EQ(F_DllInterpolSignalD(in, 4, nullptr, 8, false), -1);
    EXPECT_EQ(F_DllInterpolSignalF(fin, 4, fout, 2, false), -1);
    EXPECT_EQ(F_DllInterpolSignalF(fin, -4, fout, 8, false), -1);
    EXPECT_EQ(F_DllInterpolSignalXY(in, nullptr, 4, out, out, 8, false), -1);
    EXPECT_EQ(F_DllInterpolSignalXY(in, in, 4, out, nullptr, 8, false), -1);
    EXPECT_EQ(F_DllInterpolSignalXY(in, in, 4, out, out, 3, false), -1);
}

// Decimation: blocks split exactly, every output written once.
struct DecimCase {
    // Expected input count of each output block, in order; an empty list skips the block check and
    // leaves only the written-slot check.
    int nIn, nOut;
    std::vector<int> blockSizes;
};

void PrintTo(const DecimCase& c, std::ostream* os)
{
    *os << c.nIn << " to " << c.nOut;
}

class Decimation : public ::testing::TestWithParam<DecimCase> {};

// Inputs are 0..nIn-1, so a block starting at s with n samples has first value s, max s + n - 1
// and mean s + (n - 1) / 2. The running start checks that blocks follow one another and cover the
// input without overlap. Example 10 to 3 with blocks 4, 3, 3: means 1.5, 5 and 8.
TEST_P(Decimation, BlocksSplitTheInputExactly)
{
    const DecimCase& c = GetParam();
    std::vector<double> in(static_cast<size_t>(c.nIn));
    std::iota(in.begin(), in.end(), 0.0);
    std::vector<double> first(static_cast<size_t>(c.nOut), kUnwritten), last(first), mean(first);
    ASSERT_EQ(F_DllDecimSignalD(in.data(), c.nIn, E_DECIM_FIRST, first.data(), c.nOut, false), 0);
    ASSERT_EQ(F_DllDecimSignalD(in.data(), c.nIn, E_DECIM_MAX, last.data(), c.nOut, false), 0);
    ASSERT_EQ(F_DllDecimSignalD(in.data(), c.nIn, E_DECIM_MEAN, mean.data(), c.nOut, false), 0);
    int start = 0;
    for (size_t o = 0; o < c.blockSizes.size(); ++o) {
        int size = c.blockSizes[o];
        EXPECT_EQ(first[o], start) << "block " << o;
        EXPECT_EQ(last[o], start + size - 1) << "block " << o;
        EXPECT_DOUBLE_EQ(mean[o], start + (size - 1) / 2.0) << "block " << o;
        start += size;
    }
    for (int o = 0; o < c.nOut; ++o)
        EXPECT_NE(first[static_cast<size_t>(o)], kUnwritten) << "slot " << o;
}

// Block sizes differ by at most one and the larger blocks are not all at the front: 100 to 7
// expects 15, 14, 14, 15, 14, 14, 14.
INSTANTIATE_TEST_SUITE_P(Sizes, Decimation,
                         ::testing::Values(DecimCase{10, 3, {4, 3, 3}}, DecimCase{4, 2, {2, 2}},
                                           DecimCase{5, 4, {2, 1, 1, 1}}, DecimCase{7, 2, {4, 3}},
                                           DecimCase{1000, 999, {}}, DecimCase{100, 7, {15, 14, 14, 15, 14, 14, 14}}));

// Only the last input is 9, so in max mode the last output is 9 only if the final block reaches
// the end of the input; a dropped tail or skipped slot fails.
TEST(Decimation, EveryOutputSlotIsWrittenForAnySizes)
{
    for (int nIn = 3; nIn <= 300; nIn += 1) {
        for (int nOut = 2; nOut < nIn; nOut += 5) {
            std::vector<double> in(static_cast<size_t>(nIn), 1.0), out(static_cast<size_t>(nOut), kUnwritten);
            in.back() = 9.0;
            ASSERT_EQ(F_DllDecimSignalD(in.data(), nIn, E_DECIM_MAX, out.data(), nOut, false), 0);
            ASSERT_EQ(out.back(), 9.0) << nIn << " -> " << nOut << ": the last block holds the last input";
            for (double v : out)
                ASSERT_NE(v, kUnwritten) << nIn << " -> " << nOut;
        }
    }
}

// Two blocks of three: {3, -1, 8} and {2, 5, 5}. Mean gives 10/3 and 4, max 8 and 5, min -1 and 2,
// first 3 and 2.
TEST(Decimation, ModesOnOneSignal)
{
    const double in[] = {3, -1, 8, 2, 5, 5};
    struct Case {
        int mode;
        std::vector<double> expected;
    };
    for (const Case& c : {Case{E_DECIM_MEAN, {10.0 / 3, 4}}, Case{E_DECIM_MAX, {8, 5}}, Case{E_DECIM_MIN, {-1, 2}},
                          Case{E_DECIM_FIRST, {3, 2}}}) {
        std::vector<double> out(2, kUnwritten);
        ASSERT_EQ(F_DllDecimSignalD(in, 6, c.mode, out.data(), 2, false), 0);
        EXPECT_DOUBLE_EQ(out[0], c.expected[0]) << "mode " << c.mode;
        EXPECT_DOUBLE_EQ(out[1], c.expected[1]) << "mode " << c.mode;

        const float fin[] = {3, -1, 8, 2, 5, 5};
        float fout[2] = {};
        // The float variant is checked on the second block only.
        ASSERT_EQ(F_DllDecimSignalF(fin, 6, c.mode, fout, 2, false), 0);
        EXPECT_FLOAT_EQ(fout[1], static_cast<float>(c.expected[1]));
    }
}

// {350, 10} must average to 0 and {170, -170} to 180 rather than their linear means 180 and 0, and
// every angular mean must come out in [0, 360).
TEST(Decimation, AngularMeanGoesThroughSineAndCosine)
{
    const double in[] = {350, 10, 170, -170};
    double out[2];
    ASSERT_EQ(F_DllDecimSignalD(in, 4, E_DECIM_MEAN, out, 2, true), 0);
    EXPECT_NEAR(circular_distance(out[0], 0), 0, 1e-9);
    EXPECT_NEAR(out[1], 180, 1e-9);
    for (double v : out) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 360);
    }
    const double south[] = {-100, -80, -95, -85};  // mean -90 comes out as 270
    ASSERT_EQ(F_DllDecimSignalD(south, 4, E_DECIM_MEAN, out, 2, true), 0);
    EXPECT_NEAR(out[0], 270, 1e-9);
}

// Whatever the mode, each output y is the y of the block's first sample (10 and 40); only x
// follows the mode, as max gives 5 and 9.
TEST(Decimation, PairTakesTheSecondCoordinateOfEachBlocksFirstSample)
{
    const double x[] = {1, 5, 3, 9, 7, 2};
    const double y[] = {10, 20, 30, 40, 50, 60};
    for (int mode : {E_DECIM_MEAN, E_DECIM_MAX, E_DECIM_MIN, E_DECIM_FIRST}) {
        double xo[2] = {}, yo[2] = {};
        ASSERT_EQ(F_DllDecimSignalXY(x, y, 6, mode, xo, yo, 2, false), 0);
        EXPECT_EQ(yo[0], 10) << mode;
        EXPECT_EQ(yo[1], 40) << mode;
        if (mode == E_DECIM_MAX) {
            EXPECT_EQ(xo[0], 5);
            EXPECT_EQ(xo[1], 9);
        }
    }
}

// Refused: nOut not below nIn, nOut or nIn of 1, mode values 4 and -1, and a null array in either
// coordinate of input or output.
TEST(Decimation, RefusesBadArguments)
{
    double in[6] = {1, 2, 3, 4, 5, 6}, out[6];
    EXPECT_EQ(F_DllDecimSignalD(in, 6, 0, out, 6, false), -1);  // not fewer outputs
    EXPECT_EQ(F_DllDecimSignalD(in, 6, 0, out, 1, false), -1);
    EXPECT_EQ(F_DllDecimSignalD(in, 1, 0, out, 2, false), -1);
    EXPECT_EQ(F_DllDecimSignalD(in, 6, 4, out, 2, false), -1);
    EXPECT_EQ(F_DllDecimSignalD(in, 6, -1, out, 2, false), -1);
    EXPECT_EQ(F_DllDecimSignalD(nullptr, 6, 0, out, 2, false), -1);
    EXPECT_EQ(F_DllDecimSignalD(in, 6, 0, nullptr, 2, false), -1);
    EXPECT_EQ(F_DllDecimSignalXY(in, nullptr, 6, 0, out, out, 2, false), -1);
    EXPECT_EQ(F_DllDecimSignalXY(in, in, 6, 0, out, nullptr, 2, false), -1);
    float fin[6] = {}, fout[6];
    EXPECT_EQ(F_DllDecimSignalF(fin, 6, 0, fout, 7, false), -1);
}

}  // namespace
