#include "matrix4.h"

namespace zad
{
namespace core
{
// Constant-initialised (constexpr constructor), so it is the identity before any dynamic
// initialisation of other files runs.
const matrix4 IdentityMatrix(matrix4::EM4CONST_IDENTITY);

} // namespace core
} // namespace zad
