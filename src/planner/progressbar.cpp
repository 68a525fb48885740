#include "planner/progressbar.h"

#include "widgets/twips.h"

namespace velk {

void PlaceProgressBar(QProgressBar *bar, QWidget *window)
{
    // The window's own coordinates start below its title bar and the
    // bottom edge of its client area is its height, whatever the frame.
    QPoint place(TwipsToPixelsX(50), window->height() - TwipsToPixelsY(60) - bar->height());
    if (QWidget *parent = bar->parentWidget(); parent && parent != window)
        place = parent->mapFrom(window, place);
    bar->setGeometry(place.x(), place.y(), TwipsToPixelsX(OuterWidthTwips(window) - 200),
                     bar->height());
}

} // namespace velk
