/*
 * Runs a price lookup dialog for one product at a time. The constructor lays out the search row,
 * the value labels, the picture box and the close button, and Enter in the text box calls
 * consulta(). That method runs the lookup and hands the row to mostra(), which rewrites the labels
 * from the map, so an empty map blanks the panel. Table names and the number of visible prices
 * come from the settings on each show. The picture function stands outside the class because the
 * product list calls it for its own box too.
 */
#include "registries/produtos/lista/ConsultaProdForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "platform/db/Error.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Grade.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/produtos/lista/lista_produtos.h"
#include "registries/produtos/produtos.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* valor(QWidget* pai, const QString& nome, int pontos)
{
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    QFont f = l->font();
    f.setPointSize(pontos);
    f.setBold(true);
    l->setFont(f);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}
} // namespace

void mostra_imagem_produto(QLabel* caixa, const QString& imagem, const QString& extensao)
{
    QPixmap foto;
    const QString arquivo = arquivo_imagem(config::pasta_anexos_produto(), imagem, extensao);
    // No file name, a missing file and a file Qt cannot decode all leave foto null, so the one
    // isNull() test below clears the box instead of keeping the previous product's picture.
    if (!arquivo.isEmpty() && QFile::exists(arquivo))
        foto.load(arquivo);
    // Scaling keeps the proportions: an 800 by 400 picture in a 220 by 220 box is drawn at 220 by
    // 110.
    if (foto.isNull())
        caixa->clear();
    else
        caixa->setPixmap(foto.scaled(caixa->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

TConsultaProdForm::TConsultaProdForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ConsultaProdForm"));
    setWindowTitle(QStringLiteral("Consulta de Produtos"));

    criterio_ = new QComboBox(this);
    criterio_->setObjectName(QStringLiteral("cb_consulta"));
    criterio_->addItems(criterios_consulta_preco());
    texto_ = new QLineEdit(this);
    texto_->setObjectName(QStringLiteral("tx_consulta"));
    texto_->setMaxLength(ui::kTextoPesquisaMax);
    QFont grande = texto_->font();
    grande.setPointSize(14);
    texto_->setFont(grande);
    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Consulta:"), this));
    busca->addWidget(criterio_);
    busca->addWidget(texto_, 1);

    QGridLayout* g = nullptr;
    QGroupBox* dados = ui::grupo(this, QStringLiteral("Produto"), g);
    descricao_ = valor(dados, QStringLiteral("lb_descricao"), 14);
    descricao_->setWordWrap(true);
    marca_ = valor(dados, QStringLiteral("lb_marca"), 11);
    localizacao_ = valor(dados, QStringLiteral("lb_localizacao"), 11);
    saldo_ = valor(dados, QStringLiteral("lb_saldo"), 11);
    // Next free grid row, advanced by par and by the price loop: the four pairs take rows 0 to 3,
    // the prices 4 to 6, and l ends at 7, the empty row that takes the spare height.
    int l = 0;
    const auto par = [&](const QString& rotulo, QWidget* w) {
        g->addWidget(new QLabel(rotulo, dados), l, 0, Qt::AlignRight | Qt::AlignTop);
        g->addWidget(w, l++, 1);
    };
    par(QStringLiteral("Descrição:"), descricao_);
    par(QStringLiteral("Marca:"), marca_);
    par(QStringLiteral("Localização:"), localizacao_);
    par(QStringLiteral("Saldo em Estoque:"), saldo_);
    for (int i = 0; i < 3; ++i) {
        tabela_[i] = new QLabel(dados);
        tabela_[i]->setObjectName(QStringLiteral("lb_tabela%1").arg(i + 1));
        preco_[i] = valor(dados, QStringLiteral("lb_preco%1").arg(i + 1), 16);
        g->addWidget(tabela_[i], l, 0, Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(preco_[i], l++, 1);
    }
    g->setColumnStretch(1, 1);
    g->setRowStretch(l, 1);

    imagem_ = new QLabel(this);
    imagem_->setObjectName(QStringLiteral("Image1"));
    // The picture is scaled to the box's current size, so a fixed size keeps the layout from
    // changing that target.
    imagem_->setFixedSize(220, 220);
    imagem_->setAlignment(Qt::AlignCenter);
    imagem_->setFrameShape(QFrame::StyledPanel);

    auto* meio = new QHBoxLayout;
    meio->addWidget(dados, 1);
    meio->addWidget(imagem_, 0, Qt::AlignTop);

    QPushButton* fechar = ui::botao(this, QStringLiteral("bt_fechar"), QStringLiteral("Fechar Janela"));
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(fechar);

    auto* todo = new QVBoxLayout(this);
    todo->addLayout(busca);
    todo->addLayout(meio, 1);
    todo->addLayout(rodape);
    resize(680, 420);

    connect(texto_, &QLineEdit::returnPressed, this, [this] { consulta(); });
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TConsultaProdForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Read on each show, so a changed setting appears when the dialog is opened again. With 2
    // tables, indexes 0 and 1 are visible and the third name and price are hidden.
    const int tabelas = config::tabelas_preco();
    for (int i = 0; i < 3; ++i) {
        tabela_[i]->setText(config::nome_tabela_preco(i + 1) + u':');
        tabela_[i]->setVisible(i < tabelas);
        preco_[i]->setVisible(i < tabelas);
    }
    texto_->setFocus();
}

void TConsultaProdForm::consulta()
{
    const QString t = texto_->text();
    if (t.isEmpty())
        return;
    try {
        // The criterion travels as its position in the combo, so the order of
        // criterios_consulta_preco() must match what consulta_preco() expects. If the lookup
        // throws, mostra() is skipped and the panel keeps its earlier product.
        const auto p = consulta_preco(DM->Database, DM->empresa(), criterio_->currentIndex(), t);
        mostra(p.value_or(QVariantMap()));
        // a scan that finds nothing must not look like a product without price
        if (!p)
            ui::aviso(QStringLiteral("Produto não localizado."));
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), QStringLiteral("ERRO"), ui::Icon::Error);
    }
    // Reached after a hit, a miss or a database error alike, so the next scan overwrites the text
    // in each case.
    texto_->selectAll();
}

void TConsultaProdForm::mostra(const QVariantMap& p)
{
    const auto texto = [&](const char* c) { return p.value(QString::fromLatin1(c)).toString(); };
    descricao_->setText(texto("DESCRICAO"));
    marca_->setText(texto("MARCA"));
    localizacao_->setText(texto("LOCALIZA"));
    const QVariant saldo = p.value(QStringLiteral("QTDEDISP"));
    // Unknown stock stays blank, while a stock of zero is still written out as a number.
    saldo_->setText(saldo.isNull() || !saldo.isValid() ? QString() : numero_texto(saldo.toDouble()));
    const int casas = config::casas_decimais_produto();
    // Same order as tabela_ and preco_: index 1 pairs PRECOVENDA2 with the second table's name.
    const char* precos[] = {"PRECOVENDA", "PRECOVENDA2", "PRECOVENDA3"};
    for (int i = 0; i < 3; ++i) {
        const QVariant v = p.value(QString::fromLatin1(precos[i]));
        preco_[i]->setText(v.isNull() || !v.isValid() ? QString() : ui::MoneyEdit::formata(money::preco_produto(v.toDouble(), casas), casas));
    }
    mostra_imagem_produto(imagem_, texto("IMAGEM"), texto("IMAGEMEXT"));
}
