#include "registries/fornecedores/FrameForne.h"

#include "core/DM.h"
#include "core/sessao.h"
#include "core/programa.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "registries/fornecedores/CadForneForm.h"
#include "registries/fornecedores/fornecedores.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {
std::vector<ui::Coluna> colunas()
{
    const auto centro = Qt::AlignCenter;
    const auto esq = Qt::AlignLeft | Qt::AlignVCenter;
    return {{"TIPO", "Tipo", 34, centro},          {"COD", "Código", 60, esq},
            {"RAZAO", "Razão Social", 240, esq},   {"FANTASIA", "Nome Fantasia", 170, esq},
            {"CNPJCPF", "CNPJ / CPF", 140, esq},   {"FONE1", "Fone 01", 115, esq},
            {"FONE2", "Fone 02", 115, esq},        {"FONE3", "Fone 03", 115, esq},
            {"STATUS", "Status", 60, esq},         {"CIDADE", "Cidade", 150, esq}};
}
constexpr int kColunaRazao = 2;
} // namespace

TFrameForne::TFrameForne(QWidget* parent) : ui::ListaFrame(DM->Database, colunas(), parent)
{
    setObjectName(QStringLiteral("FrameForne"));
    setTabela(QStringLiteral("FORNECEDORES"), QStringLiteral("IDFORNECEDOR"));
    setCampoDescricao(QStringLiteral("RAZAO"));
    setCampoStatus(QStringLiteral("STATUS"));
    setNomePlanilha(QStringLiteral("Lista de Fornecedores"));
    setCriterios(criterios_fornecedor());
    grade_->setOrdem(kColunaRazao);
    grade_->setCampoDigitacao(QStringLiteral("RAZAO"));
    grade_->setLayoutIni(arquivo_programa(QStringLiteral("tabelas.ini")), QStringLiteral("FORNECEDORES"));
    setExportar(true);
    setPermissoes(permissoes_lista({.cadastrar = direitos::CAD_FORNE_CAD,
                                    .alterar = direitos::CAD_FORNE_ALT,
                                    .excluir = direitos::CAD_FORNE_DEL,
                                    .exportar = direitos::CAD_FORNE_EXP}));
}

db::Consulta TFrameForne::consulta(int criterio, const QString& texto)
{
    db::Consulta c;
    c.sql = sql_lista_fornecedores(DM->empresa(), inativos(), CriterioFornecedor(criterio), texto, c.parametros);
    return c;
}

void TFrameForne::novo()
{
    const QVariant id = abre_cadastro_fornecedor(0, this);
    if (id.isValid())
        codigo = id;
}

void TFrameForne::edita(const QVariant& id)
{
    abre_cadastro_fornecedor(id.toInt(), this);
}

void TFrameForne::exclui(const QVariant& id)
{
    exclui_fornecedor(DM->Database, id.toInt());
}

