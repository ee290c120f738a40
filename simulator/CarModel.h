#pragma once

// The small two-wheeled car of the motor cards, seen from above. Outputs 1
// and 2 drive the left wheel forward and back, outputs 6 and 5 the right
// wheel (OUT 33 forward, OUT 18 back, OUT 32 turns left on the right wheel
// alone). Its place is in points inside a track whose middle is (0, 0); a
// car driving off one edge comes back at the other.
class CarModel {
  public:
    static constexpr double kSpeed = 60;      // points per second, one wheel forward
    static constexpr double kTurnRate = 120;  // degrees per second, wheels opposite

    CarModel(double trackWidth, double trackHeight)
        : halfWidth_(trackWidth / 2), halfHeight_(trackHeight / 2) {}

    void drive(int outputs, double seconds);
    void reset();

    // -1 back, 0 still, 1 forward.
    static int leftWheel(int outputs);
    static int rightWheel(int outputs);

    double x() const { return x_; }
    double y() const { return y_; }
    // Degrees, 0 pointing up, counter-clockwise positive.
    double heading() const { return heading_; }

  private:
    double halfWidth_;
    double halfHeight_;
    double x_ = 0;
    double y_ = 0;
    double heading_ = 0;
};
