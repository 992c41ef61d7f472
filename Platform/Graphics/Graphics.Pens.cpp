#include "Graphics.Pens.h"

#include <algorithm>
#include <cerrno>

using namespace GraphicsDetail;

HPEN CreatePen(Integer iStyle, Integer cWidth, COLORREF color)
{
    if (iStyle != PS_SOLID && iStyle != PS_NULL) return Fail(HPEN(), EINVAL);
    return Add<HPEN>(std::make_unique<TGdiPen>(LOGPEN{Cardinal(iStyle), {std::max(cWidth, 0), 0}, color}));
}

namespace GraphicsDetail {

Integer TGdiPen::GetObjectData(Integer Count, void* Buffer) const
{
    return CopyObjectData(Log, Count, Buffer);
}

} // namespace GraphicsDetail
