// The documentation's start together with the patcher view's, for the tests of the documentation window on a screen: no calls of its own, the two layers below it started in the order of the application's chains.
#include "support/layers.h"

extern const tyxtest::layer tyxtest_layer_docs;
extern const tyxtest::layer tyxtest_layer_view;

namespace {

const tyxtest::layer *const k_below[] = {&tyxtest_layer_view, &tyxtest_layer_docs, nullptr};

} // namespace

extern const tyxtest::layer tyxtest_layer_docsview;
const tyxtest::layer tyxtest_layer_docsview = {"docsview", k_below, nullptr, 0,
                                               nullptr,    0,       nullptr};
