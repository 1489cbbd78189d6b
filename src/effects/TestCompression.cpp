/*
 * Gives the type registry an empty field list for this component.
 */
#include "effects/TestCompression.h"

namespace hw {

void TestCompression::Describe(TypeBuilder<TestCompression>&) {}

}  // namespace hw
