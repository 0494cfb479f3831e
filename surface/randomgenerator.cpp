/*
 * Returns one generator, built on first call and shared by every caller.
 */
#include "surface/randomgenerator.h"

RandomGenerator& sharedRandom() {
    static RandomGenerator generator;
    return generator;
}
