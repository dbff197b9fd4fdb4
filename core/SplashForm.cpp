#include "core/SplashForm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {
int exibicoes = 0;
int pinturas = 0;
constexpr int kLargura = 500, kAltura = 280, kMargem = 12;

QFont fonteAviso(QFont f)
{
    f.setPointSize(9);
    f.setBold(false);
    return f;
}
} // namespace

TSplashForm::TSplashForm(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setFixedSize(kLargura, kAltura);
    sair_ = new QPushButton(QStringLiteral("Sair"), this);
    sair_->setObjectName(QStringLiteral("btSair"));
    sair_->hide();
    connect(sair_, &QPushButton::clicked, this, [this] { saiu_ = true; });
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

QRect TSplashForm::areaAviso() const
{
    const QFontMetrics fm(fonteAviso(font()));
    return fm.boundingRect(QRect(kMargem, 0, kLargura - 2 * kMargem, 10000), Qt::AlignHCenter | Qt::TextWordWrap, aviso_);
}

void TSplashForm::setAviso(const QString& aviso)
{
    aviso_ = aviso;
    // the list of computers under the picture, the button under it; never taller than the screen
    int altura = kAltura;
    if (!aviso_.isEmpty())
        altura += std::max(0, areaAviso().height() - 40);
    if (!sair_->isHidden())
        altura += sair_->sizeHint().height() + kMargem;
    if (QScreen* s = QGuiApplication::primaryScreen())
        altura = std::min(altura, s->availableGeometry().height() - 40);
    setFixedSize(kLargura, altura);
    sair_->move((kLargura - sair_->sizeHint().width()) / 2, altura - sair_->sizeHint().height() - kMargem);
    sair_->resize(sair_->sizeHint());
    update();
}

void TSplashForm::mostraSaida(bool mostra)
{
    if (mostra == !sair_->isHidden())
        return;
    sair_->setVisible(mostra);
    setAviso(aviso_);
    if (mostra) {
        activateWindow();
        sair_->setFocus();
    }
}

void TSplashForm::showEvent(QShowEvent* e)
{
    ++exibicoes;
    QWidget::showEvent(e);
}

void TSplashForm::closeEvent(QCloseEvent* e)
{
    // the start decides when the window goes: closing it is leaving while it waits
    if (!sair_->isHidden())
        saiu_ = true;
    e->ignore();
}

void TSplashForm::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && !sair_->isHidden()) {
        saiu_ = true;
        return;
    }
    QWidget::keyPressEvent(e);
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
    const QRect figura(0, 0, kLargura, kAltura);
    p.drawText(figura.adjusted(0, 0, 0, -60), Qt::AlignCenter, QStringLiteral("Zeltra 5.0"));
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    p.drawText(figura.adjusted(0, 120, 0, -100), Qt::AlignCenter, QStringLiteral("Marvo Divezuro"));
    if (!aviso_.isEmpty()) {
        p.setFont(fonteAviso(font()));
        const int fim = sair_->isHidden() ? height() - kMargem : sair_->y() - kMargem / 2;
        const int alto = areaAviso().height();
        p.drawText(QRect(kMargem, std::max(kAltura - 60, fim - alto), kLargura - 2 * kMargem, std::min(alto, fim - (kAltura - 60))),
                   Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, aviso_);
    }
}
