// Holds the views library together until its procedures are in.
namespace {
[[maybe_unused]] int schedulerViewsPlaceholder = 0;
}
