#include "registries/patrimonio/FramePatrimonio.h"

#include "core/DM.h"
#include "core/principal.h"
#include "core/programa.h"
#include "platform/db/Error.h"
#include "platform/ui/Formulario.h"
#include "registries/comum/cadastros.h"
#include "registries/patrimonio/CadPatrimonioForm.h"
#include "registries/patrimonio/patrimonio.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
std::vector<ui::Coluna> colunas()
{
    const auto dir = Qt::AlignRight | Qt::AlignVCenter;
    const auto esq = Qt::AlignLeft | Qt::AlignVCenter;
    return {{"CODIGO", "Código / Nº de Controle", 150, esq}, {"DESCRICAO", "Descrição", 240, esq},
            {"NSERIE", "Nº de Serie", 110, esq},                {"LOCALIZAINT", "Localização Interna", 130, esq},
            {"LOCALIZAEXT", "Localização Externa", 130, esq},   {"QTDE", "Qtde", 60, dir},
            {"FUNCIONARIO", "Funcionário Resp.", 160, esq},     {"DEPARTAMENTO", "Departamento", 130, esq},
            {"STATUS", "Status", 60, esq}};
}
} // namespace

TFramePatrimonio::TFramePatrimonio(QWidget* parent) : ui::ListaFrame(DM->Database, colunas(), parent)
{
    setObjectName(QStringLiteral("FramePatrimonio"));
    setTabela(QStringLiteral("FERRAMENTAS"), QStringLiteral("IDFERRAMENTA"));
    setCampoDescricao(QStringLiteral("DESCRICAO"));
    setCampoStatus(QStringLiteral("STATUS"));
    setNomePlanilha(QStringLiteral("Patrimonio"));
    setCriterios(criterios_patrimonio());
    grade_->setOrdem(1);
    grade_->setCampoDigitacao(QStringLiteral("DESCRICAO"));
    grade_->setLayoutIni(arquivo_programa(QStringLiteral("tabelas.ini")), QStringLiteral("PATRIMONIO"));

    departamento_ = new QComboBox(this);
    departamento_->setObjectName(QStringLiteral("cb_departamento"));
    departamento_->setMinimumWidth(150);
    filtros()->addWidget(new QLabel(QStringLiteral("por Departamento:"), this));
    filtros()->addWidget(departamento_);

    setExportar();
}

void TFramePatrimonio::atualizaDepartamentos()
{
    const QString atual = departamento_->currentText();
    QSignalBlocker b(departamento_);
    departamento_->clear();
    departamento_->addItem(QString());
    try {
        departamento_->addItems(descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("CC")));
    } catch (const db::Error&) {
        // the filter only offers what it could read
    }
    departamento_->setCurrentIndex(std::max(0, departamento_->findText(atual)));
}

void TFramePatrimonio::resizeEvent(QResizeEvent* e)
{
    ui::ListaFrame::resizeEvent(e);
    atualizaDepartamentos();
}

db::Consulta TFramePatrimonio::consulta(int criterio, const QString& texto)
{
    db::Consulta c;
    c.sql = sql_lista_patrimonio(DM->empresa(), CriterioPatrimonio(criterio), texto, departamento_->currentText(), inativos(),
                                 c.parametros);
    return c;
}

void TFramePatrimonio::novo()
{
    const QVariant id = abre_cadastro_patrimonio(0, this);
    if (id.isValid())
        codigo = id;
}

void TFramePatrimonio::edita(const QVariant& id)
{
    abre_cadastro_patrimonio(id.toInt(), this);
}

void TFramePatrimonio::exclui(const QVariant& id)
{
    exclui_patrimonio(DM->Database, id.toInt());
}
