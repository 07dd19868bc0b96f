/*
 * Checks self-painted controls by drawing them off screen and reading single pixels, and by
 * comparing their sizes with values worked out from the same settings. Mouse and key events are
 * sent straight to the widgets, and the callbacks count what reached them. Expected colours come
 * from the widget's own colour functions where it has them, so the checks concern placement more
 * than shade. The link label opens addresses through a replaceable function, which its test swaps
 * out and restores.
 */
#include "FrameworkTestSupport.h"

#include "framework/folders/DesktopServicesUnit.h"
#include "framework/controls/QX3DLABELUnit.h"
#include "framework/controls/QXButtonUnit.h"
#include "framework/controls/QXPanelUnit.h"
#include "framework/controls/WebLabel.h"

#include <QImage>

namespace {

// grab paints the widget even when it was never shown. The fixed 32-bit format without alpha makes
// pixels comparable with opaque QColor values.
QImage Render(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(PaintedPanel, ShadowWidthIsKeptWithinItsRange) {
    TQXPanel p;
    // Out-of-range widths are clamped, not rejected: 12 becomes 10 and -3 becomes 0. At 0 the face
    // takes the whole widget.
    p.setShadowWidth(12);
    EXPECT_EQ(p.ShadowWidth(), 10);
    p.setShadowWidth(-3);
    EXPECT_EQ(p.ShadowWidth(), 0);
    EXPECT_EQ(TQXPanel::FaceRect(185, 41, 0), QRect(0, 0, 185, 41));
}

TEST(PaintedPanel, ShadowFaceAndBorderLieWhereTheyShould) {
    TQXPanel p;
    ASSERT_EQ(p.size(), QSize(185, 41));
    const QColor background(255, 255, 255), face(255, 255, 0), shadow(128, 128, 128);
    p.setColor(background);
    p.setFaceColor(face);
    // Both corners of a QRect built from two points are inclusive. In a 185 by 41 panel the last
    // pixel is (184, 40), so with a shadow of 2 the shadow starts at (2, 2) and the face ends at
    // (182, 38).
    EXPECT_EQ(TQXPanel::ShadowRect(185, 41, 2), QRect(QPoint(2, 2), QPoint(184, 40)));
    EXPECT_EQ(TQXPanel::FaceRect(185, 41, 2), QRect(QPoint(0, 0), QPoint(182, 38)));
    const QImage img = Render(p);
    const QColor high = p.Color_High(), low = p.Color_Low();
    struct Pixel {
        int x, y;
        QColor color;
    };
    // The rows also settle who owns the corners: the light edge has the whole left column and the
    // top row up to x = 181, the dark edge has the whole right column and the bottom row from x =
    // 1.
    const Pixel pixels[] = {
        {184, 40, shadow}, {184, 2, shadow}, {2, 40, shadow}, {183, 39, shadow},
        {184, 1, background}, {1, 40, background},  // the strips keep the background
        {50, 20, face},
        {0, 0, high}, {0, 38, high}, {0, 20, high}, {100, 0, high}, {181, 0, high},
        {182, 0, low}, {182, 38, low}, {182, 20, low}, {100, 38, low}, {1, 38, low},
    };
    for (const Pixel& px : pixels)
        EXPECT_EQ(QColor(img.pixel(px.x, px.y)), px.color) << px.x << "," << px.y;
    p.setBorderLine(blLowered);
    const QImage lowered = Render(p);
    EXPECT_EQ(QColor(lowered.pixel(0, 0)), low);
    EXPECT_EQ(QColor(lowered.pixel(182, 38)), high);
    p.setShadowWidth(-3);
    EXPECT_EQ(QColor(Render(p).pixel(184, 40)), high);  // no shadow: the face's border reaches the corner
}

TEST(PaintedButton, BevelAndSpacingBoundsAndAutoSize) {
    TQXButton b;
    EXPECT_EQ(b.size(), QSize(75, 25));
    b.setBevelSize(0);
    EXPECT_EQ(b.BevelSize(), 1);
    b.setSpacing(-4);
    EXPECT_EQ(b.Spacing(), 0);
    b.setBevelSize(2);
    QPixmap picture(32, 32);
    picture.fill(Qt::red);
    b.setPicture(picture);
    b.setStyle(b.Style() | bsAutoSize);
    Render(b);
    // The 32 pixel picture plus a bevel of 2 on both sides gives 36, with spacing held at 0.
    EXPECT_EQ(b.size(), QSize(36, 36));
    // Each channel moves by 64 and stops at the ends: 200 rises to 255 and 10 to 74, while 10
    // falls to 0 and 200 to 136.
    EXPECT_EQ(LighterColor(QColor(200, 10, 100)), QColor(255, 74, 164));
    EXPECT_EQ(DarkerColor(QColor(200, 10, 100)), QColor(136, 0, 36));
}

TEST(PaintedButton, AcceleratorLetterIsUnderlinedOnlyWithShowKey) {
    TQXButton b;
    b.resize(120, 40);
    b.setColor(Qt::white);
    b.setText("&File");
    const QFontMetrics fm(b.font());
    // Repeats the button's centring: bevel and spacing come off both sides, the text is centred in
    // what remains, and y is the row directly beneath the text's line box, where the underline is
    // looked for.
    const int a = b.BevelSize() + b.Spacing();
    const int x = a + (120 - 2 * a - fm.horizontalAdvance("File")) / 2;
    const int y = a + (40 - 2 * a - fm.height()) / 2 + fm.height();
    auto underlined = [&](const QImage& img) {
        int dark = 0;
        for (int i = x; i < x + fm.horizontalAdvance("F"); ++i) dark += QColor(img.pixel(i, y)).lightness() < 128;
        return dark;
    };
    EXPECT_GT(underlined(Render(b)), 0);
    // setStyle replaces the whole set, so naming just these two flags switches the underline off.
    b.setStyle(bsCenter | bsShowFocus);
    EXPECT_EQ(underlined(Render(b)), 0);
}

TEST(PaintedButton, DisabledButtonIgnoresSpaceAndEnter) {
    TQXButton b;
    b.setText("确定");
    int clicks = 0;
    QObject::connect(&b, &QAbstractButton::clicked, [&] { ++clicks; });
    b.show();
    QTest::keyClick(&b, Qt::Key_Return);
    QTest::keyClick(&b, Qt::Key_Space);
    EXPECT_EQ(clicks, 2);
    b.setEnabled(false);
    EXPECT_EQ(b.ButtonState(), 2);
    QTest::keyClick(&b, Qt::Key_Return);
    QTest::keyClick(&b, Qt::Key_Space);
    EXPECT_EQ(clicks, 2);
    // Embossed: the light copy one pixel right and down of the dark one.
    b.setColor(QColor(100, 100, 100));
    const QImage img = Render(b);
    bool light = false, dark = false;
    for (int yy = 0; yy < img.height(); ++yy)
        for (int xx = 0; xx < img.width(); ++xx) {
            const QColor c(img.pixel(xx, yy));
            light |= c == LighterColor(b.Color());
            dark |= c == DarkerColor(b.Color());
        }
    EXPECT_TRUE(light && dark);
}

TEST(ThreeDLabel, AutoSizeLeavesRoomForTheEffect) {
    TQX3DLabel l;
    l.setShadowIndent(60);
    EXPECT_EQ(l.ShadowIndent(), 2);
    l.setCaption("客户资料");
    // The huge rectangle keeps the measurement from being limited by the available space.
    const QRect text = l.fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), Qt::TextShowMnemonic, "客户资料");
    struct Case {
        TDrawType type;
        int indent;
        int extra;
    };
    // A shadow at 3 needs 3 extra pixels, but one at -3 needs 6. The other two types need 2
    // whatever the indent is.
    for (const Case& c : {Case{dtShadow, 3, 3}, Case{dtShadow, -3, 6}, Case{dtLightRaised, 3, 2}, Case{dtNone, -3, 2}}) {
        l.setDrawType(c.type);
        l.setShadowIndent(c.indent);
        EXPECT_EQ(l.width(), text.width() + c.extra) << c.type << " " << c.indent;
        EXPECT_EQ(l.height(), text.height() + c.extra) << c.type << " " << c.indent;
    }
}

TEST(ThreeDLabel, RightAlignedLabelKeepsItsRightEdge) {
    QWidget parent;
    TQX3DLabel l(&parent);
    l.setAlignment(Qt::AlignRight);
    l.setCaption("短");
    // The label is placed after its first caption, so the right edge noted next belongs to a
    // settled width. The longer caption must then grow to the left.
    l.move(300, 10);
    const int right = l.x() + l.width();
    l.setCaption("长得多的标题");
    EXPECT_GT(l.width(), 30);
    EXPECT_EQ(l.x() + l.width(), right);
}

TEST(WebLabelTest, ClickOpensTheLinkAndReportsAFailure) {
    QList<QUrl> opened;
    bool works = false;
    // The lambda refers to locals of this test, so the previous opener has to be restored before
    // they go out of scope.
    TUrlOpener previous = SetUrlOpener([&](const QUrl& u) {
        opened << u;
        return works;
    });
    TWebLabel l;
    EXPECT_EQ(l.FontColor(), QColor(0, 0, 255));
    l.URLAdd = "MailTo:someone@example.com";
    QStringList errors;
    int clicks = 0;
    l.OnErrorLoading = [&](QObject*, const QString& m) { errors << m; };
    l.OnClick = [&] { ++clicks; };
    l.show();
    // Press and release are sent apart because red shows only between them. The failed opening is
    // reported once and the click is still counted.
    QTest::mousePress(&l, Qt::LeftButton);
    EXPECT_EQ(l.FontColor(), QColor(255, 0, 0));
    QTest::mouseRelease(&l, Qt::LeftButton);
    EXPECT_EQ(l.FontColor(), QColor(0, 0, 255));
    ASSERT_EQ(opened.size(), 1);
    // QUrl lower-cases the scheme, so "MailTo" arrives as "mailto".
    EXPECT_EQ(opened[0].scheme(), "mailto");
    EXPECT_EQ(errors, QStringList{"Unable to load browser"});
    EXPECT_EQ(clicks, 1);
    works = true;
    l.EnableHover = true;
    int hovers = 0;
    l.OnHover = [&](QObject*) { ++hovers; };
    QTest::mouseMove(&l, QPoint(3, 3));
    EXPECT_EQ(l.FontColor(), QColor(0, 128, 128));
    QTest::mouseClick(&l, Qt::LeftButton);
    EXPECT_EQ(l.FontColor(), QColor(0, 128, 128));  // the hover colour stays
    EXPECT_EQ(errors.size(), 1);
    EXPECT_GT(hovers, 0);
    SetUrlOpener(previous);
}

}  // namespace
