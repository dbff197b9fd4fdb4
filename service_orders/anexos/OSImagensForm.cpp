#include "service_orders/anexos/OSImagensForm.h"

#include "service_orders/anexos/abre_imagens.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Messages.h"
#include "service_orders/os/ordens.h"
#include "service_orders/webcam/abre_webcam.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace {

QString A(const char* s) { return QString::fromUtf8(s); }
const QString kFiltroImagens = A("Todos (*.gif *.jpg *.jpeg *.bmp);;Formato GIF (*.gif);;Formato JPG (*.jpg);;"
                                 "Formato JPEG (*.jpeg);;Formato BMP (*.bmp)");

} // namespace

void abre_imagens_os(QWidget* pai, os::Documento& d)
{
    TOSImagensForm f(d, pai);
    ui::execDialog(f);
}

TOSImagensForm::TOSImagensForm(os::Documento& d, QWidget* parent) : QDialog(parent), doc_(d)
{
    setObjectName(A("OSImagensForm"));
    setWindowTitle(A("Imagens da OS"));
    ordem_ = {d.ordem().id(), d.ordem().value(A("EMPRESA")).toInt(), d.ordem().value(A("NORDEM")).toString()};
    diretorio_ = config::pasta_anexos();

    grade_ = new QTableWidget(0, 3, this);
    grade_->setObjectName(A("grid_anexos"));
    grade_->setHorizontalHeaderLabels({A("Data"), A("Descrição"), A("Extensão")});
    grade_->verticalHeader()->hide();
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    usuario_ = new QLabel(A("Usuário:"), this);
    usuario_->setObjectName(A("lb_usuario"));
    previa_ = new QLabel(this);
    previa_->setObjectName(A("img_previa"));
    previa_->setMinimumSize(360, 270);
    previa_->setAlignment(Qt::AlignCenter);
    previa_->setFrameShape(QFrame::Box);

    auto* botoes = new QHBoxLayout;
    const std::pair<const char*, const char*> nomes[] = {
        {"Arquivos do Computador", "bt_arquivos"}, {"Imagem do Computador", "bt_imagem"}, {"Imagem Webcam", "bt_webcam"},
        {"Alterar Descrição", "bt_alterar"},       {"Excluir", "bt_excluir"},            {"Visualizar", "bt_visualizar"}};
    std::function<void()> acoes[] = {[this] { adicionar(false); }, [this] { adicionar(true); }, [this] { webcam(); },
                                     [this] { alterarDescricao(); }, [this] { excluir(); }, [this] { visualizar(); }};
    for (size_t i = 0; i < std::size(nomes); ++i) {
        auto* b = new QPushButton(A(nomes[i].first), this);
        b->setObjectName(A(nomes[i].second));
        connect(b, &QPushButton::clicked, this, acoes[i]);
        botoes->addWidget(b);
    }
    auto* meio = new QHBoxLayout;
    auto* esq = new QVBoxLayout;
    esq->addWidget(grade_, 1);
    esq->addWidget(usuario_);
    meio->addLayout(esq, 1);
    meio->addWidget(previa_);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(meio, 1);
    raiz->addLayout(botoes);
    connect(grade_, &QTableWidget::itemSelectionChanged, this, [this] { mostraAtual(); });
    carrega();
    resize(900, 420);
}

void TOSImagensForm::carrega()
{
    anexos_ = osanexos::anexos(DM->Database, ordem_.idordem);
    grade_->setRowCount(int(anexos_.size()));
    for (int i = 0; i < int(anexos_.size()); ++i) {
        const auto& a = anexos_[size_t(i)];
        grade_->setItem(i, 0, new QTableWidgetItem(a.data.toString(A("dd/MM/yyyy"))));
        grade_->setItem(i, 1, new QTableWidgetItem(a.descricao));
        grade_->setItem(i, 2, new QTableWidgetItem(a.extensao));
    }
    if (!anexos_.empty())
        grade_->selectRow(0);
    mostraAtual();
}

QString TOSImagensForm::arquivo(int linha) const
{
    if (linha < 0 || linha >= int(anexos_.size()))
        return {};
    const auto& a = anexos_[size_t(linha)];
    return osanexos::arquivo_anexo(diretorio_, ordem_.nordem, a.id, a.extensao);
}

void TOSImagensForm::mostraAtual()
{
    previa_->clear();
    const int i = grade_->currentRow();
    if (i < 0 || i >= int(anexos_.size())) {
        usuario_->setText(A("Usuário:"));
        return;
    }
    usuario_->setText(A("Usuário: ") + anexos_[size_t(i)].usuario);
    const QString f = arquivo(i);
    if (osanexos::previsualiza(anexos_[size_t(i)].extensao) && !f.isEmpty() && QFile::exists(f)) {
        const QPixmap p(f);
        if (!p.isNull())
            previa_->setPixmap(p.scaled(previa_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void TOSImagensForm::adicionar(bool imagem)
{
    QString descricao;
    if (!ui::textoEntrada(this, imagem ? A("Imagem") : A("Arquivo"),
                          imagem ? A("Digite a descrição da imagem:") : A("Digite a descrição do arquivo:"), descricao)
        || descricao.isEmpty())
        return;
    const QString origem = ui::arquivoEscolher(this, imagem ? kFiltroImagens : QString());
    if (origem.isEmpty())
        return;
    try {
        osanexos::adiciona(DM->Database, ordem_, diretorio_, origem, descricao, usuario_login(), QDate::currentDate());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    ui::mensagem(A("OK"), A("OK"), ui::Icon::Information);
    carrega();
    grade_->selectRow(grade_->rowCount() - 1);
}

void TOSImagensForm::webcam()
{
    // the frame is kept in the attachments folder at the order's save: without one it has nowhere to go
    if (diretorio_.trimmed().isEmpty()) {
        ui::mensagem(A("Informe o \"Diretório Anexos\" nas configurações antes de capturar uma imagem da webcam."), A("ATENÇÃO"),
                     ui::Icon::Warning);
        return;
    }
    std::shared_ptr<QTemporaryFile> quadro;
    QString descricao;
    abre_webcam(this, A("os"), [&](std::shared_ptr<QTemporaryFile> f, const QString& d) {
        quadro = std::move(f);
        descricao = d;
    });
    if (!quadro)
        return;
    const osanexos::Captura c = osanexos::reserva_captura(DM->Database, quadro->fileName(), descricao);
    const QString dir = diretorio_, login = usuario_login();
    const int empresa = ordem_.empresa;
    // the temporary file lives as long as the order holds the frame
    doc_.aoGravar.push_back([c, quadro, dir, login, empresa](db::Database& db, const QVariant& id, const QString& nordem) {
        return osanexos::grava_captura(db, {id, empresa, nordem}, dir, c, login, QDate::currentDate());
    });
    const QPixmap p(quadro->fileName());
    previa_->setPixmap(p.scaled(previa_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TOSImagensForm::alterarDescricao()
{
    const int i = grade_->currentRow();
    if (i < 0 || i >= int(anexos_.size()))
        return;
    QString d = anexos_[size_t(i)].descricao;
    if (!ui::textoEntrada(this, A("Arquivo"), A("Digite a descrição do arquivo/imagem:"), d) || d.isEmpty())
        return;
    try {
        osanexos::altera_descricao(DM->Database, anexos_[size_t(i)].id, d);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    carrega();
    grade_->selectRow(i);
}

void TOSImagensForm::excluir()
{
    const int i = grade_->currentRow();
    if (i < 0 || i >= int(anexos_.size()))
        return;
    if (ui::show({A("Confirma exclusão do arquivo/imagem?"), A("Atenção"), ui::Icon::Information, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    previa_->clear();
    try {
        osanexos::exclui(DM->Database, anexos_[size_t(i)].id, arquivo(i));
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    carrega();
}

void TOSImagensForm::visualizar()
{
    const int i = grade_->currentRow();
    const QString f = arquivo(i);
    if (f.isEmpty() || !QFile::exists(f))
        return;
    // a copy is a document to look at, never a program to run
    if (osanexos::executavel(anexos_[size_t(i)].extensao)) {
        ui::erro(A("Este tipo de arquivo não pode ser aberto pelo sistema."));
        return;
    }
    ui::abreArquivo(f);
}
