// C_Q_AngleFifo: a queue of at most five angles (degrees) in six slots,
// whose contents give the rose its moving average. A full queue refuses a
// new angle (-1); reading its sum or mean while it is full drops the
// oldest, so each reading of a full queue makes room for one more angle.
#pragma once

class C_Q_AngleFifo {
public:
    C_Q_AngleFifo();
    ~C_Q_AngleFifo();

    // Empty, every slot 0.
    void P_InitFifo();
    unsigned F_GetTailleFifo() const;
    // 0, or -1 (the angle dropped) when the queue is full.
    int F_AddNewAngleFifo(float angle);
    // Drops the oldest angle, if any.
    void P_DepileFifo();
    // `sum`: the plain sum of the queued angles (0 when empty). Returns the
    // size, then drops the oldest angle when the queue is full.
    int F_GetSumAngleFifo(float* sum);
    // `mean`: the circular mean of the queued angles in [0, 360) (so 359
    // and 1 give 0), the newest angle when they cancel out, 0 when empty.
    // Returns the size and drops as F_GetSumAngleFifo does.
    int F_GetMeanAngleFifo(float* mean);

private:
    static constexpr int slot_count = 6;

    int next(int index) const { return index + 1 < slot_count ? index + 1 : 0; }
    // The drop of a reading of a full queue.
    int size_then_drop_when_full();

    float m_angles[slot_count];
    int m_head;      // the oldest queued angle
    int m_tail;      // the next free slot
    int m_capacity;  // always 5
};
