/*
 * Lets the user filter service orders and choose how to list them, then supplies the query and the
 * page that shows it. The combo box's position, read as a Variante, steers both consulta() and
 * relatorio(), so the two have to agree on what each variant means. exportar() is a separate path
 * that takes the same filters to a spreadsheet whatever the variant.
 */
#include "reports/os/GeraRelOSsForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Slot.h"
#include "reports/os/RelOSs2Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString SG(const char* s) { return QString::fromUtf8(s); }
// The values are the positions of the combo box's items, so an item added or moved there has to be
// matched here.
enum Variante { Resumido, Detalhado, Separador, Tecnico };
} // namespace

TGeraRelOSsForm::TGeraRelOSsForm(QWidget* parent)
    : TGeraRelOSBaseForm(SG("Relatório de Ordens de Serviço"), SG("RELATÓRIO DE ORDENS DE SERVIÇOS"), parent)
{
    setObjectName(QStringLiteral("GeraRelOSsForm"));
    cliente_ = texto(SG("Cliente"), QStringLiteral("tx_nome_cli"), 0);
    codCliente_ = texto(SG("Cod. Cli."), QStringLiteral("tx_cod_cli"), 0, 1);
    codCliente_->setMaximumWidth(100);
    // funcionarios() fills rows 1 and 2, so the dates go in row 3 and the combo box in row 4, with
    // the status list beside all five rows.
    funcionarios(1);
    datas({SG("Nenhum"), SG("Cadastro"), SG("Prazo de Entrega"), SG("Entrega"), SG("Conclusão")}, 3, 0, 4);
    situacoes(0, 4, 5);

    auto* linha = new QHBoxLayout;
    variante_ = new QComboBox(grupoFiltros);
    variante_->setObjectName(QStringLiteral("sComboBox1"));
    variante_->addItems({SG("Resumido"), SG("Detalhado Lista"), SG("-------------------"), SG("Técnico x OSs")});
    textos_ = new QCheckBox(SG("Defeito e Reparo"), grupoFiltros);
    textos_->setObjectName(QStringLiteral("sCheckBox2"));
    textos_->setVisible(false);
    auto* planilha = new QPushButton(SG("▦ Excel"), grupoFiltros);
    planilha->setObjectName(QStringLiteral("sBitBtn3"));
    planilha->setToolTip(SG("Exportar para planilha"));
    // Keeps Enter in a filter box from pressing this button, as dialogs do with autoDefault ones.
    planilha->setAutoDefault(false);
    linha->addWidget(variante_);
    linha->addWidget(textos_);
    linha->addStretch();
    linha->addWidget(planilha);
    filtros()->addLayout(linha, 4, 0, 1, 4);
    // Hiding the box does not clear its tick, so consulta() tests the variant as well as the tick.
    connect(variante_, &QComboBox::currentIndexChanged, this, ui::slot([this](int i) { textos_->setVisible(i == Detalhado); }));
    connect(planilha, &QPushButton::clicked, this, ui::slot([this] { exportar(); }));

    defineOrdens({SG("Empresa"), SG("Nº da OS"), SG("Data Cadastro"), SG("Prazo Entrega"), SG("Data Entrega"), SG("Data Conclusão"),
                  SG("Cliente"), SG("Vendedor"), SG("Técnico"), SG("Equipamento"), SG("Situação"), SG("Tipo de Atendimento")},
                 1);
    resize(860, 560);
}

bool TGeraRelOSsForm::confere()
{
    // the separator item lists nothing
    return variante_->currentIndex() != Separador;
}

db::Consulta TGeraRelOSsForm::consulta() const
{
    auto f = filtroOS<FiltroOS>();
    f.cliente = cliente_->text();
    f.codCliente = codCliente_->text();
    if (variante_->currentIndex() == Tecnico)
        return relatorio_tecnico_oss(f);
    return relatorio_oss(f, variante_->currentIndex() == Detalhado && textos_->isChecked());
}

std::unique_ptr<TRelBaseForm> TGeraRelOSsForm::relatorio() const
{
    const int v = variante_->currentIndex();
    // Whatever is neither Tecnico nor Detalhado falls to the summary page; confere() turns the
    // separator away.
    const auto pagina = v == Tecnico ? TRelOSs2Form::Pagina::Tecnico : v == Detalhado ? TRelOSs2Form::Pagina::Detalhado : TRelOSs2Form::Pagina::Resumido;
    auto rel = std::make_unique<TRelOSs2Form>(pagina, nome_descricao_os(), textos_->isChecked());
    rel->setSubtitulo(subtitulo_data_os(dataEscolhida(), de_->date(), ate_->date()));
    return rel;
}

bool TGeraRelOSsForm::exportar()
{
    // The company list and the dates are checked before the file is asked for, so a bad filter
    // does not cost the user a file name.
    if (!empresas()) {
        ui::mensagem(SG("Lista de empresas inválida: %1").arg(findChild<QLineEdit*>(QStringLiteral("sEdit1"))->text()), SG("ERRO"),
                     ui::Icon::Error);
        return false;
    }
    if (!de_->confere() || !ate_->confere())
        return false;
    const QString arquivo = ui::arquivoSalvar(this, SG("Ordem de Serviço"), SG("Excel (*.xlsx)"), QStringLiteral(".xlsx"));
    if (arquivo.isEmpty())
        return false;
    // Fills the same fields as consulta(), so a filter added to one belongs in the other too.
    auto f = filtroOS<FiltroOS>();
    f.cliente = cliente_->text();
    f.codCliente = codCliente_->text();
    try {
        // A false answer ends here, so the file is opened just after a successful write.
        if (!ui::informaPlanilha(planilha_oss(DM->Database, f, arquivo)))
            return false;
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), SG("ERRO"), ui::Icon::Error);
        return false;
    }
    ui::abreArquivo(arquivo);
    return true;
}
