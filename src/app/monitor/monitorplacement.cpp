#include "app/monitor/monitorplacement.h"

#include <algorithm>

namespace uac::monitorplacement {

namespace {

// How much of `preferred` a frame of `size` gives, from 0 to 1.
double share(QSize size, QSize preferred)
{
    const double width = std::min(1.0, double(size.width()) / std::max(1, preferred.width()));
    const double height = std::min(1.0, double(size.height()) / std::max(1, preferred.height()));
    return width * height;
}

} // namespace

bool fits(const QRect &frame, const QRect &screen, const QRect &mainFrame)
{
    return frame.isValid() && screen.contains(frame) && !frame.intersects(mainFrame);
}

QRect beside(const QRect &screen, const QRect &mainFrame, QSize preferred)
{
    enum Side { Right, Left, Below, Above };
    const QRect rooms[] = {
        QRect(QPoint(mainFrame.right() + 1 + gap, screen.top()), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(mainFrame.left() - 1 - gap, screen.bottom())),
        QRect(QPoint(screen.left(), mainFrame.bottom() + 1 + gap), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(screen.right(), mainFrame.top() - 1 - gap)),
    };
    int best = -1;
    double bestShare = 0.0;
    for (int side = Right; side <= Above; ++side) {
        const QRect room = rooms[side] & screen;
        const double given = room.isValid() ? share(room.size(), preferred) : 0.0;
        if (given > bestShare) {
            best = side;
            bestShare = given;
        }
    }
    if (best < 0)
        return QRect(screen.topLeft(), preferred.boundedTo(screen.size()));
    const QRect room = rooms[best] & screen;
    const QSize size = preferred.boundedTo(room.size());
    QPoint at;
    if (best == Right || best == Left) {
        at.setX(best == Right ? room.left() : room.right() + 1 - size.width());
        at.setY(std::clamp(mainFrame.top(), room.top(), room.bottom() + 1 - size.height()));
    } else {
        at.setY(best == Below ? room.top() : room.bottom() + 1 - size.height());
        at.setX(std::clamp(mainFrame.left(), room.left(), room.right() + 1 - size.width()));
    }
    return QRect(at, size);
}

QPoint pairedMainPosition(const QRect &screen, QSize main, QSize monitor)
{
    const int monitorWidth = std::clamp(monitor.width(), 0, screen.width() - main.width() - gap);
    const int pairWidth = main.width() + gap + monitorWidth;
    // The tops level, the taller of the two in the middle of the screen's height.
    const int pairHeight = std::min(screen.height(), std::max(main.height(), monitor.height()));
    return { screen.left() + std::max(0, (screen.width() - pairWidth) / 2),
        screen.top() + std::max(0, (screen.height() - pairHeight) / 2) };
}

} // namespace uac::monitorplacement
