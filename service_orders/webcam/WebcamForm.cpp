#include "service_orders/webcam/WebcamForm.h"

#include "platform/ui/Arquivos.h"
#include "platform/ui/Messages.h"
#include "service_orders/webcam/Camera.h"

#include <QBuffer>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace {
QString W(const char* s) { return QString::fromUtf8(s); }
}

void abre_webcam(QWidget* pai, const QString& tipo, RecebeQuadro recebe)
{
    TWebcamForm w(std::move(recebe), pai);
    w.tipo = tipo;
    ui::execDialog(w);
}

TWebcamForm::TWebcamForm(Recebe recebe, QWidget* parent) : QDialog(parent), recebe_(std::move(recebe))
{
    setObjectName(W("WebcamForm"));
    setWindowTitle(W("WebCam"));
    auto* visor = new QWidget(this);
    visor->setObjectName(W("pn_camera"));
    visor->setFixedSize(320, 240);
    previa_ = new QLabel(this);
    previa_->setObjectName(W("img_previa"));
    previa_->setFixedSize(320, 240);
    previa_->setAlignment(Qt::AlignCenter);
    previa_->setFrameShape(QFrame::Box);
    auto* capturar = new QPushButton(W("Capturar"), this);
    capturar->setObjectName(W("bt_capturar"));
    auto* confirmar = new QPushButton(W("Confirmar"), this);
    confirmar->setObjectName(W("bt_confirmar"));
    auto* cancelar = new QPushButton(W("Cancelar"), this);
    cancelar->setObjectName(W("bt_cancelar"));
    connect(capturar, &QPushButton::clicked, this, [this] { this->capturar(); });
    connect(confirmar, &QPushButton::clicked, this, [this] { this->confirmar(); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* imagens = new QHBoxLayout;
    imagens->addWidget(visor);
    imagens->addWidget(previa_);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(capturar);
    botoes->addStretch(1);
    botoes->addWidget(confirmar);
    botoes->addWidget(cancelar);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(imagens);
    raiz->addLayout(botoes);

    camera_ = nova_camera();
    if (!camera_->ativa(visor))
        ui::erro(W("Ocorreu um erro ao tentar ativar a WebCam.") + u'\n'
                 + W("Certifique-se de que a câmera esteja conectada e configurada corretamente."));
}

TWebcamForm::~TWebcamForm() = default;

void TWebcamForm::capturar()
{
    const QImage i = camera_->captura();
    if (i.isNull())
        return;
    // a private file of its own, not a fixed name in the current folder
    auto f = std::make_shared<QTemporaryFile>(QDir(QDir::tempPath()).filePath(W("webcam-XXXXXX.bmp")));
    if (!f->open() || !i.save(f.get(), "BMP")) {
        ui::erro(W("Erro ao gravar a imagem capturada."));
        return;
    }
    f->close();
    quadro_ = f;
    previa_->setPixmap(QPixmap::fromImage(i.scaled(640, 480)).scaled(previa_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TWebcamForm::confirmar()
{
    QString descricao;
    ui::textoEntrada(this, W("Imagem"), W("Digite a descrição da imagem:"), descricao);
    // nothing captured: no row
    if (quadro_ && tipo == u"os" && recebe_)
        recebe_(quadro_, descricao);
    quadro_.reset();
    accept();
}
