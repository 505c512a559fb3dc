// Arc trimming: a circle, arc or ellipse record cut by angle where the erase
// polygon's edges meet it, its arcs on the kept side written back as "ci"
// records; an ellipse is cut by parameter angle in its own frame.
#pragma once

constexpr int kOffArc = 5;       // is_arc_piece_inside: the piece is not on the arc

int trim_arc();                  // an Outcome; kPassedBack: write it back whole
bool is_ellipse();               // the record being cut is flattened
void collect_arc_cuts();
bool is_angle_on_arc(double angle, double s, double e);
