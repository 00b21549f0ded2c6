// Reply time-out: the lost request gives the page back, is counted when the
// link-keeping traffic is lost, and the link is set up again.
#pragma once

namespace cadrix {

// Consecutive losses that bring up the link-lost advice: 15000 / Distanza_TP
// rounded half up (30 with 500 ms); without a positive Distanza_TP, never.
double LimiteTentativiTimeOut();

}  // namespace cadrix
