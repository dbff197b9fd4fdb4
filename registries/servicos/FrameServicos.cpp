#include "registries/servicos/FrameServicos.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/direitos.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "registries/servicos/CadServForm.h"
#include "registries/servicos/servicos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <functional>

namespace {
std::vector<ui::Coluna> colunas()
{
    const auto dir = Qt::AlignRight | Qt::AlignVCenter;
    return {{"NSERVICO", "Código", 70},   {"DESCRICAO", "Descrição", 320}, {"UNIDADE", "Unidade", 60},
            {"VALOR", "", 90, dir, "", true}, {"VALOR2", "", 90, dir, "", true}, {"VALOR3", "", 90, dir, "", true},
            {"GRUPO", "Grupo", 150},      {"OBS", "Observações Gerais", 260}};
}
constexpr int kPrecoFrame1 = 3;
constexpr int kDescricao = 1;

// The group filter reads the company's groups each time it opens: one created meanwhile (in the
// services editor) is there to choose.
class ComboGrupos : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> antesDeAbrir;
    void showPopup() override
    {
        if (antesDeAbrir)
            antesDeAbrir();
        QComboBox::showPopup();
    }
};
} // namespace

TFrameServicos::TFrameServicos(QWidget* parent) : ui::ListaFrame(DM->Database, colunas(), parent)
{
    setObjectName(QStringLiteral("FrameServicos"));
    setTabela(QStringLiteral("SERVICOS"), QStringLiteral("IDSERVICO"));
    setCampoDescricao(QStringLiteral("DESCRICAO"));
    setNomePlanilha(QStringLiteral("Lista de Serviços"));
    setCriterios({QStringLiteral("por Descrição"), QStringLiteral("por Código")});
    inativos_->hide(); // services have no status
    grade_->setOrdem(kDescricao);
    grade_->setLayoutIni(arquivo_programa(QStringLiteral("tabelas.ini")), QStringLiteral("SERVICOS"));

    auto* grupos = new ComboGrupos(this);
    grupos->antesDeAbrir = [this] { recarregaGrupos(); };
    grupo_ = grupos;
    grupo_->setObjectName(QStringLiteral("cb_grupo"));
    grupo_->setMinimumWidth(180);
    filtros()->addWidget(new QLabel(QStringLiteral("por Grupo:"), this));
    filtros()->addWidget(grupo_);

    setExportar();
    setPermissoes(permissoes_lista({.cadastrar = direitos::CAD_SERV_CAD,
                                    .alterar = direitos::CAD_SERV_ALT,
                                    .excluir = direitos::CAD_SERV_DEL,
                                    .exportar = direitos::CAD_SERV_EXP}));
}

db::Consulta TFrameServicos::consulta(int criterio, const QString& texto)
{
    db::Consulta c;
    c.sql = busca_servicos(DM->empresa(), criterio == 1 ? CriterioServico::Codigo : CriterioServico::Descricao, texto,
                           grupo_->currentText(), c.parametros);
    return c;
}

void TFrameServicos::novo()
{
    const QVariant id = abre_cadastro_servico(0, this);
    if (id.isValid())
        codigo = id;
}

void TFrameServicos::edita(const QVariant& id)
{
    abre_cadastro_servico(id.toInt(), this);
}

void TFrameServicos::exclui(const QVariant& id)
{
    exclui_servico(DM->Database, id);
}

void TFrameServicos::preparaLayout()
{
    ajusta();
}

void TFrameServicos::resizeEvent(QResizeEvent* e)
{
    ui::ListaFrame::resizeEvent(e);
    ajusta();
}

void TFrameServicos::ajusta()
{
    aplicaPermissoes();
    const int tabelas = config::tabelas_preco_servico();
    for (int i = 0; i < 3; ++i) {
        grade_->setTitulo(kPrecoFrame1 + i, config::nome_tabela_servico(i + 1));
        grade_->setCampoVisivel(kPrecoFrame1 + i, i < tabelas);
    }
    recarregaGrupos();
}

void TFrameServicos::recarregaGrupos()
{
    const QString atual = grupo_->currentText();
    QSignalBlocker b(grupo_);
    grupo_->clear();
    grupo_->addItem(QString());
    try {
        grupo_->addItems(descricoes_grupos_servico(DM->Database, DM->empresa()));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    grupo_->setCurrentIndex(std::max(0, grupo_->findText(atual)));
}
