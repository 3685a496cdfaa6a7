// Draws the program's pictures (splash, login background, view background, and
// the icon of the system menu entry).
// Build and run by hand: see the README's developer notes.
#include <cmath>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

// Draws a clock of radius r centred on c, with a faint white fill, twelve ticks and two hands. All
// pen widths and lengths scale with r, so one face serves every size.
static void clockFace(QPainter& p, QPointF c, double r, QColor ring) {
    p.setPen(QPen(ring, r * 0.08));
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawEllipse(c, r, r);
    // Angle a steps by 30 degrees. x adds sin and y subtracts cos, so i = 0 points straight up and
    // i grows clockwise. With r = 90, each tick runs from 70.2 to 81 pixels out from the centre.
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        p.drawLine(QPointF(c.x() + std::sin(a) * r * 0.78, c.y() - std::cos(a) * r * 0.78),
                   QPointF(c.x() + std::sin(a) * r * 0.9, c.y() - std::cos(a) * r * 0.9));
    }
    // Thicker hands with round caps. The first reaches (0.45r, -0.15r), about 0.47r long, and the
    // second (-0.1r, -0.65r), about 0.66r long.
    p.setPen(QPen(ring, r * 0.09, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, QPointF(c.x() + r * 0.45, c.y() - r * 0.15));
    p.drawLine(c, QPointF(c.x() - r * 0.1, c.y() - r * 0.65));
}

// RGB32 has no alpha, which does not matter here because the gradient covers every pixel before
// the circles go on.
static QImage background(int w, int h, QColor top, QColor bottom) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    // Circle i sits at x = (0.1 + 0.11i)w, with radius 40 + 9i and alpha 10 + 2i. Its y cycles
    // through 0.85, 0.78, 0.71 and 0.64 of h as i % 4 goes 0 to 3. At w = 800, i = 8 lands at x =
    // 784 with radius 112, so it spills past the right edge.
    for (int i = 0; i < 9; ++i) {
        p.setBrush(QColor(255, 255, 255, 10 + i * 2));
        p.drawEllipse(QPointF(w * (0.1 + 0.11 * i), h * (0.85 - 0.07 * (i % 4))), 40 + 9 * i,
                      40 + 9 * i);
    }
    return img;
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Output goes to the first argument's directory, or to the current directory if none is given.
    // The directory is not created here.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    // Splash: clock on the left, title and subtitle to its right, and a status line ending at y =
    // 425 of 435.
    QImage logo = background(646, 435, QColor(18, 52, 96), QColor(40, 110, 160));
    {
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        clockFace(p, QPointF(150, 190), 90, QColor(255, 210, 80));
        p.setPen(Qt::white);
        QFont f(QStringLiteral("DejaVu Sans"), 30, QFont::Bold);
        p.setFont(f);
        p.drawText(QRect(270, 130, 360, 60), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("GRAVO"));
        // The same font object is reused, smaller and not bold.
        f.setPointSize(14);
        f.setBold(false);
        p.setFont(f);
        p.drawText(QRect(270, 190, 360, 60), Qt::AlignLeft | Qt::TextWordWrap,
                   QStringLiteral("Time Attendance Management"));
        f.setPointSize(10);
        p.setFont(f);
        p.drawText(QRect(20, 395, 600, 30), Qt::AlignLeft,
                   QStringLiteral("Checking the database…"));
    }
    logo.save(dir + QStringLiteral("/Logo.jpg"), "JPG", 90);

    // Login background: a lighter gradient with a half-transparent white clock in the top-left
    // corner.
    QImage login = background(800, 600, QColor(30, 70, 120), QColor(150, 190, 220));
    {
        QPainter p(&login);
        p.setRenderHint(QPainter::Antialiasing);
        clockFace(p, QPointF(110, 110), 70, QColor(255, 255, 255, 200));
    }
    login.save(dir + QStringLiteral("/Login.jpg"), "JPG", 90);

    QImage back = background(800, 600, QColor(220, 232, 244), QColor(170, 196, 222));
    back.save(dir + QStringLiteral("/Background.jpg"), "JPG", 90);

    // The menu icon: the splash's clock on a rounded tile with a punch card below it,
    // readable down to 32 pixels.
    QImage icon(256, 256, QImage::Format_ARGB32);
    // The transparent fill keeps the corners outside the rounded tile clear. That is why this
    // image is ARGB32 and saved as PNG rather than JPEG.
    icon.fill(Qt::transparent);
    {
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, 256);
        g.setColorAt(0, QColor(18, 52, 96));
        g.setColorAt(1, QColor(40, 110, 160));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
        // With its half pen width, the clock ends near y = 185, leaving the card at y 196 to 230
        // clear below it.
        clockFace(p, QPointF(128, 110), 72, QColor(255, 210, 80));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawRoundedRect(QRectF(70, 196, 116, 34), 8, 8);
        // Two dark stripes on the white card, the second one shorter.
        p.setBrush(QColor(18, 52, 96));
        p.drawRect(QRectF(84, 206, 52, 6));
        p.drawRect(QRectF(84, 216, 34, 5));
    }
    icon.save(dir + QStringLiteral("/Icon.png"), "PNG");
    return 0;
}
