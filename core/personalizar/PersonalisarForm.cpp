#include "core/personalizar/PersonalisarForm.h"

#include "core/DM.h"
#include "core/avisos.h"
#include "core/configuracoes/configuracoes.h"
#include "platform/db/Error.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const char* const kVendas = "Vendas | Pré-Venda | Consignação | Orçamentos | Compras | Faturamento (NF-e / NFC-e)";
const char* const kFinancas = "Estoque | Contas a Receber | a Pagar | Fluxo de Caixa | Boleto Bancário | Crediário";
const char* const kServicos = "Gestão de OS | Webtrell | Agendamento | Nota Fiscal de Serviço (NFS-e)";
const char* const kRecargas = "Gestão de OS | Webtrell | Agendamento | Nota Fiscal de Serviço (NFS-e) | Recargas de Cartucho";

struct Opcao
{
    const char* grupo;
    const char* nome;
    const char* texto;
    std::vector<const char*> linhas;
};
} // namespace

TPersonalisarForm::TPersonalisarForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PersonalisarForm"));
    setWindowTitle(QStringLiteral("Bem-vindo"));
    const Opcao opcoes[] = {
        {"Comércio", "rbVarejo", "Varejo no Geral", {kVendas, kFinancas}},
        {"Prestação de Serviços", "rbAssistencia", "Assistência Técnica (Eletrônicas / Refrigerações / Autorizadas)",
         {kVendas, kFinancas, kServicos}},
        {"Prestação de Serviços", "rbOficina", "Oficina Automotiva (Mecânicas / Auto-Elétricas)", {kVendas, kFinancas, kServicos}},
        {"Prestação de Serviços", "rbInformatica", "Informática", {kVendas, kFinancas, kRecargas}},
        {"Indústria", "rbIndustrias", "Indústrias no Geral", {kVendas, kFinancas, "Gestão de Produção"}},
        {"Outros", "rbOutros", "Sistema Completo", {}},
    };
    auto* todo = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Seja bem-vindo ao sistema Zeltra"), this);
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    titulo->setFont(f);
    todo->addWidget(titulo);
    todo->addWidget(new QLabel(QStringLiteral("Escolha abaixo qual o tipo do seu negócio para adequarmos \r\na sua necessidade")
                                   .replace(QLatin1String("\r\n"), QLatin1String("\n")),
                               this));
    auto* grupo = new QButtonGroup(this); // one choice across the group boxes
    QGroupBox* caixa = nullptr;
    QVBoxLayout* dentro = nullptr;
    QString atual;
    for (int i = 0; i < 6; ++i) {
        const Opcao& o = opcoes[i];
        if (QString::fromUtf8(o.grupo) != atual) {
            atual = QString::fromUtf8(o.grupo);
            caixa = new QGroupBox(atual, this);
            dentro = new QVBoxLayout(caixa);
            todo->addWidget(caixa);
        }
        opcoes_[i] = new QRadioButton(QString::fromUtf8(o.texto), caixa);
        opcoes_[i]->setObjectName(QString::fromLatin1(o.nome));
        grupo->addButton(opcoes_[i], i);
        QFont fb = opcoes_[i]->font();
        fb.setBold(true);
        opcoes_[i]->setFont(fb);
        dentro->addWidget(opcoes_[i]);
        for (const char* l : o.linhas) {
            auto* lb = new QLabel(QString::fromUtf8(l), caixa);
            lb->setContentsMargins(22, 0, 0, 0);
            dentro->addWidget(lb);
        }
    }
    opcoes_[5]->setChecked(true);
    todo->addWidget(new QLabel(QStringLiteral("(Caso precise personalizar novamente, acesse pelo menu do sistema)"), this));
    auto* continuar = ui::botao(this, QStringLiteral("bt_continuar"), QStringLiteral("Continuar"));
    connect(continuar, &QPushButton::clicked, this, [this] { this->continuar(); });
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(continuar);
    todo->addLayout(botoes);
}

Negocio TPersonalisarForm::escolhido() const
{
    for (int i = 0; i < 6; ++i)
        if (opcoes_[i]->isChecked())
            return Negocio(i);
    return Negocio::Completo;
}

bool TPersonalisarForm::continuar()
{
    db::Query& acesso = DM->AcessoQuery;
    // the signed-in user's own profile, never another
    const QVariant idnivel = acesso.isOpen() && !acesso.eof() && acesso.columnIndex(QStringLiteral("IDNIVEL")) >= 0
                                 ? acesso.value(QStringLiteral("IDNIVEL"))
                                 : QVariant();
    try {
        aplica_negocio(DM->Database, escolhido(), idnivel, DM->empresa());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
    // the new profile counts at once
    if (!acesso.sql().isEmpty() && acesso.allBound()) {
        acesso.close();
        acesso.open();
    }
    configuracoes::reabre_configuracoes();
    Q_EMIT Avisos::instancia().acessoMudou();
    accept();
    return true;
}
