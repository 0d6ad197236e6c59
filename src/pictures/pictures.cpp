#include "pictures/pictures.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE declares a function of its own, so it must be used outside any namespace.
static void registerPictureResources()
{
    Q_INIT_RESOURCE(nibnib_start);
    Q_INIT_RESOURCE(nibnib_pictures);
    Q_INIT_RESOURCE(nibnib_twins);
}

namespace nibnib {

void initPictures()
{
    static const bool registered = [] {
        registerPictureResources();
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace nibnib
