#include "registries/funcionarios/FrameFuncionarios.h"

#include "core/DM.h"
#include "core/GuardaRegistros.h"
#include "core/sessao.h"
#include "core/helpers.h"
#include "core/programa.h"
#include "registries/funcionarios/CadFuncForm.h"
#include "registries/funcionarios/funcionarios.h"

namespace {
std::vector<ui::Coluna> colunas()
{
    const auto dir = Qt::AlignRight | Qt::AlignVCenter;
    const auto esq = Qt::AlignLeft | Qt::AlignVCenter;
    return {{"IDFUNCIONARIO", "Código", 60, dir}, {"NOME", "Nome", 240, esq},    {"CARGO", "Departamento", 140, esq},
            {"FONE", "Telefone", 110, esq},        {"CELULAR", "Celular", 110, esq}, {"CIDADE", "Cidade", 150, esq},
            {"ESTADO", "UF", 34, esq},             {"ENDERECO", "Endereço", 220, esq}, {"BAIRRO", "Bairro", 130, esq},
            {"STATUS", "Status", 60, esq}};
}
} // namespace

TFrameFuncionarios::TFrameFuncionarios(QWidget* parent) : ui::ListaFrame(DM->Database, colunas(), parent)
{
    setObjectName(QStringLiteral("FrameFuncionarios"));
    setTabela(QStringLiteral("FUNCIONARIOS"), QStringLiteral("IDFUNCIONARIO"));
    setCampoDescricao(QStringLiteral("NOME"));
    setCampoStatus(QStringLiteral("STATUS"));
    setCriterios(criterios_funcionario());
    grade_->setOrdem(1);
    grade_->setCampoDigitacao(QStringLiteral("NOME"));
    grade_->setLayoutIni(arquivo_programa(QStringLiteral("tabelas.ini")), QStringLiteral("FUNCIONARIOS"));
    setGuarda(guarda_registros());
    setPermissoes(permissoes_lista({.cadastrar = direitos::CAD_FUNC_CAD,
                                    .alterar = direitos::CAD_FUNC_ALT,
                                    .excluir = direitos::CAD_FUNC_DEL}));
}

db::Consulta TFrameFuncionarios::consulta(int criterio, const QString& texto)
{
    db::Consulta c;
    c.sql = sql_lista_funcionarios(DM->empresa(), CriterioFuncionario(criterio), texto, inativos(), c.parametros);
    return c;
}

void TFrameFuncionarios::novo()
{
    const QVariant id = abre_cadastro_funcionario(0, this);
    if (id.isValid())
        codigo = id;
}

void TFrameFuncionarios::edita(const QVariant& id)
{
    abre_cadastro_funcionario(id.toInt(), this);
}

void TFrameFuncionarios::exclui(const QVariant& id)
{
    exclui_funcionario(DM->Database, id.toInt());
}

