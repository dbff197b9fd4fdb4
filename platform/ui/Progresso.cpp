#include "platform/ui/Progresso.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QThread>

namespace ui {

namespace {
QString texto(int feitos, int total)
{
    return QStringLiteral("Progresso: %1 de %2").arg(feitos).arg(total);
}

// The dialog stays up until the run ends: neither Escape nor its close button take it away
// (and with it the block on the window beneath).
class Preso : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Close) {
            e->ignore();
            return true;
        }
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
            return true;
        return false;
    }
};
} // namespace

BarraProgresso barra_progresso(QWidget* janela, QBoxLayout* fila)
{
    auto* barra = new QProgressBar(janela);
    barra->setObjectName(QStringLiteral("sProgressBar1"));
    barra->setRange(0, 1);
    barra->setValue(0);
    fila->addWidget(barra, 1);
    auto* rotulo = new QLabel(janela);
    rotulo->setObjectName(QStringLiteral("sLabel3"));
    rotulo->setMinimumWidth(150);
    fila->addWidget(rotulo);
    return {barra, rotulo};
}

Progresso::Progresso(QWidget* janela, QProgressBar* barra, QLabel* rotulo, int total, int pausaMs)
    : barra_(barra), rotulo_(rotulo), dialogo_(new QProgressDialog(janela)), total_(total), pausa_(pausaMs)
{
    if (barra_) {
        barra_->setRange(0, qMax(total_, 1));
        barra_->setValue(0);
    }
    dialogo_->setObjectName(QStringLiteral("dlg_progresso"));
    dialogo_->installEventFilter(new Preso(dialogo_));
    dialogo_->setWindowTitle(janela ? janela->windowTitle() : QString());
    dialogo_->setWindowModality(Qt::WindowModal);
    dialogo_->setCancelButton(nullptr); // a run is one unit of work: it ends or fails whole
    dialogo_->setRange(0, qMax(total_, 1));
    dialogo_->setMinimumDuration(0);
    dialogo_->setAutoClose(false);
    dialogo_->setAutoReset(false);
    dialogo_->setLabelText(texto(0, total_));
    dialogo_->setValue(0);
    dialogo_->show();
    QCoreApplication::processEvents();
}

Progresso::~Progresso()
{
    delete dialogo_;
}

void Progresso::passo(int feitos)
{
    if (barra_)
        barra_->setValue(feitos);
    if (rotulo_)
        rotulo_->setText(texto(feitos, total_));
    dialogo_->setLabelText(texto(feitos, total_));
    dialogo_->setValue(feitos);
    if (pausa_ > 0)
        QThread::msleep(pausa_);
    QCoreApplication::processEvents();
}

} // namespace ui
