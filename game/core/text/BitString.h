#pragma once

// A bit field of `len` bits held in `val`.
struct BitString {
    int len = 0;
    int val = 0;
};
