#include "simulator/CarModel.h"

#include <cmath>
#include <numbers>

int CarModel::leftWheel(int outputs) {
    return ((outputs & 1) ? 1 : 0) - ((outputs & 2) ? 1 : 0);
}

int CarModel::rightWheel(int outputs) {
    return ((outputs & 32) ? 1 : 0) - ((outputs & 16) ? 1 : 0);
}

void CarModel::drive(int outputs, double seconds) {
    if (seconds <= 0) {
        return;
    }
    const int left = leftWheel(outputs);
    const int right = rightWheel(outputs);
    // Forward speed is the wheels' mean; the difference turns the car.
    const double speed = kSpeed * (left + right) / 2.0;
    heading_ += kTurnRate * (right - left) / 2.0 * seconds;
    heading_ = std::fmod(heading_, 360.0);
    const double radians = heading_ * std::numbers::pi / 180.0;
    x_ += -std::sin(radians) * speed * seconds;
    y_ += std::cos(radians) * speed * seconds;
    auto wrap = [](double value, double half) {
        if (half <= 0) {
            return 0.0;
        }
        while (value > half) {
            value -= 2 * half;
        }
        while (value < -half) {
            value += 2 * half;
        }
        return value;
    };
    x_ = wrap(x_, halfWidth_);
    y_ = wrap(y_, halfHeight_);
}

void CarModel::reset() {
    x_ = 0;
    y_ = 0;
    heading_ = 0;
}
