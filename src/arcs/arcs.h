// Arc trimming: a circle or arc record cut by angle where the erase polygon's
// edges meet it, its outside arcs written back as "ci" records; ellipses pass
// whole.
#pragma once

constexpr int kOffArc = 5;       // is_arc_piece_inside: the piece is not on the arc

int trim_arc();                  // 0: write the record back whole
void collect_arc_cuts();
void intersect_arc_edge(int a, int b);
void accept_arc_crossing(int a, int b, double x, double y);
void order_arc_cuts();
int is_arc_piece_inside(int k);
bool is_angle_on_arc(double angle, double s, double e);
