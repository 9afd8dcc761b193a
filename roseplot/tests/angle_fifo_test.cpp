// The angle queue: five angles in six slots, each reading of a full queue
// dropping the oldest, and the mean the rose turns to.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "helm/roseplot/C_Q_AngleFifo.h"

namespace {

TEST(AngleFifo, HoldsFiveAnglesAndAReadingOfAFullQueueMakesRoom)
{
    C_Q_AngleFifo fifo;
    float sum = -1;
    EXPECT_EQ(fifo.F_GetSumAngleFifo(&sum), 0);
    EXPECT_EQ(sum, 0.0f);
    for (float angle : {10.0f, 20.0f, 30.0f, 40.0f, 50.0f})
        EXPECT_EQ(fifo.F_AddNewAngleFifo(angle), 0);
    EXPECT_EQ(fifo.F_AddNewAngleFifo(60), -1) << "a sixth angle is refused";
    EXPECT_EQ(fifo.F_GetTailleFifo(), 5u);
    EXPECT_EQ(fifo.F_GetSumAngleFifo(&sum), 5);
    EXPECT_EQ(sum, 150.0f);
    // 10 went: 20 to 50 are left, and a reading of a queue that is not full
    // drops nothing.
    EXPECT_EQ(fifo.F_GetSumAngleFifo(&sum), 4);
    EXPECT_EQ(sum, 140.0f);
    EXPECT_EQ(fifo.F_GetSumAngleFifo(&sum), 4);
    // Round the six slots several times: the order stays the queue's.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(fifo.F_AddNewAngleFifo(float(i)), 0) << i;
        ASSERT_EQ(fifo.F_GetSumAngleFifo(&sum), 5) << i;
    }
    EXPECT_EQ(fifo.F_GetSumAngleFifo(&sum), 4);
    EXPECT_EQ(sum, 16.0f + 17 + 18 + 19);
    fifo.P_DepileFifo();
    fifo.P_DepileFifo();
    fifo.P_DepileFifo();
    fifo.P_DepileFifo();
    fifo.P_DepileFifo();  // on an empty queue: nothing
    EXPECT_EQ(fifo.F_GetTailleFifo(), 0u);
    EXPECT_EQ(fifo.F_AddNewAngleFifo(7), 0);
    fifo.P_InitFifo();
    EXPECT_EQ(fifo.F_GetSumAngleFifo(&sum), 0);
    EXPECT_EQ(sum, 0.0f);
}

TEST(AngleFifo, MeanIsTakenRoundTheCircle)
{
    struct Case {
        std::vector<float> angles;
        float mean;
    };
    const Case cases[] = {
        {{}, 0},
        {{359, 1}, 0},
        {{350, 354, 358, 2, 6}, 358},
        {{10, 20, 30}, 20},
        {{-10, 10}, 0},
        {{180, 190}, 185},
        {{720.5f}, 0.5f},
        {{-90}, 270},
        {{359.9999f, 359.9999f}, 359.9999f},
        // Opposite headings have no mean: the newest stands.
        {{90, 270}, 270},
    };
    for (const Case& c : cases) {
        C_Q_AngleFifo fifo;
        for (float angle : c.angles)
            fifo.F_AddNewAngleFifo(angle);
        float mean = -1;
        EXPECT_EQ(fifo.F_GetMeanAngleFifo(&mean), int(c.angles.size()));
        EXPECT_NEAR(mean, c.mean, 1e-3) << c.angles.size() << " angles from " << (c.angles.empty() ? 0 : c.angles[0]);
        EXPECT_GE(mean, 0.0f);
        EXPECT_LT(mean, 360.0f);
    }
    // The mean drops as the sum does.
    C_Q_AngleFifo full;
    for (float angle : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f})
        full.F_AddNewAngleFifo(angle);
    float mean = 0;
    EXPECT_EQ(full.F_GetMeanAngleFifo(&mean), 5);
    EXPECT_NEAR(mean, 3.0f, 1e-4);
    EXPECT_EQ(full.F_GetTailleFifo(), 4u);
}

}  // namespace
