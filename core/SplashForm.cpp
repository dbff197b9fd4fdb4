#include "core/SplashForm.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {
int exibicoes = 0;
int pinturas = 0;
}

TSplashForm::TSplashForm(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setFixedSize(500, 280);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

int TSplashForm::vezesExibida()
{
    return exibicoes;
}

int TSplashForm::vezesPintada()
{
    return pinturas;
}

void TSplashForm::setAviso(const QString& aviso)
{
    aviso_ = aviso;
}

void TSplashForm::showEvent(QShowEvent* e)
{
    ++exibicoes;
    QWidget::showEvent(e);
}

void TSplashForm::paintEvent(QPaintEvent*)
{
    ++pinturas;
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    g.setColorAt(1, QColor(0x0b, 0x25, 0x3d));
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPointSize(30);
    f.setBold(true);
    p.setFont(f);
    p.drawText(rect().adjusted(0, 0, 0, -60), Qt::AlignCenter, QStringLiteral("Zeltra 5.0"));
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    p.drawText(rect().adjusted(0, 120, 0, 0), Qt::AlignCenter, QStringLiteral("Marvo Divezuro"));
    if (!aviso_.isEmpty()) {
        f.setPointSize(9);
        p.setFont(f);
        p.drawText(rect().adjusted(12, 0, -12, -12), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, aviso_);
    }
}
