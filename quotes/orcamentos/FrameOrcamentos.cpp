/*
 * Lists the quotes of the current company, sums them by status and starts the work done on one of
 * them: new, edit, delete, print, e-mail and copy. The constructor builds the widgets,
 * preparaLayout() fills those that depend on settings and on the user, and filtro() reads them
 * back into the condition that consulta() turns into a query. The same query feeds the rows and,
 * through linhasMudaram(), the four status totals. Commands on a stored quote work from codigo or
 * from the current row, and printing, e-mailing and copying load the record again before going on.
 */
#include "quotes/orcamentos/FrameOrcamentos.h"

#include "core/DM.h"
#include "core/GuardaRegistros.h"
#include "core/config.h"
#include "core/direitos.h"
#include "core/email/abre_email.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "core/usuario_funcionario.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "quotes/impressao/abre_impressao.h"
#include "quotes/orcamentos/CadOrcamentoForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

using orcamentos::S;

namespace {

// The order matters beyond display: preparaLayout() retitles the three additional fields by
// position, so CAMPO1 to CAMPO3 must stay at 13, 14 and 15, counting from zero. A column inserted
// before them means changing that base too.
std::vector<ui::Coluna> colunas()
{
    const auto esq = Qt::AlignLeft | Qt::AlignVCenter, dir = Qt::AlignRight | Qt::AlignVCenter;
    const auto c = [&](const char* campo, const char* titulo, int largura, bool dinheiro = false) {
        return ui::Coluna{S(campo), S(titulo), largura, dinheiro ? dir : esq, {}, dinheiro};
    };
    return {c("NORCAMENTO", "Número", 80),       c("DATA", "Emissão", 80),           c("IDCLIENTE", "Cód. Cli.", 70),
            c("NOMECLI", "Cliente", 230),        c("VENDEDOR", "Vendedor", 150),      c("VALORPROD", "Total Produtos", 100, true),
            c("VALORSERV", "Total Serviços", 100, true), c("VALORTOTAL3", "Total", 100, true), c("STATUS", "Status", 140),
            c("TABELAPRECO", "Tabela Produtos", 110), c("TABELAPRECOS", "Tabela Serviços", 110), c("NVENDA", "Nº da Venda", 90),
            c("NOS", "Nº da OS", 90),            c("CAMPO1", "Adicional 01", 100),   c("CAMPO2", "Adicional 02", 100),
            c("CAMPO3", "Adicional 03", 100)};
}

// Indexed by a status's position in orcamentos::situacoes(), and by the same index for the footer
// labels, so the orders must agree. That list may not grow past four entries without a colour
// added here, since corLinha() does no upper bound check.
const QColor kCores[] = {Qt::black, QColor(0, 128, 0), Qt::blue, Qt::red};

} // namespace

TFrameOrcamentos::TFrameOrcamentos(QWidget* parent) : ui::ListaFrame(DM->Database, colunas(), parent)
{
    setObjectName(S("FrameOrcamentos"));
    setTabela(S("ORCAMENTO"), S("IDORCAMENTO"));
    setCampoDescricao(S("NORCAMENTO"));
    setPermissoes(permissoes_lista({Direito{"COM_ORC_CAD"}, Direito{"COM_ORC_ALT"}, Direito{"COM_ORC_DEL"}, {}, {}}));
    setSituacoes(QStringList{S("Todos")} + orcamentos::situacoes(), 1);
    setPeriodo({S("Nenhum"), S("Emissão")});
    setGuarda(guarda_registros(recusada_));
    grade_->setLayoutIni(arquivo_programa(S("tabelas.ini")), S("ORCAMENTOS"));
    cadastrar_->setText(S("Novo Orçamento"));
    inativos_->hide();
    auto* imprimir = ui::botao(this, S("bt_imprimir"), S("Imprimir"), false);
    auto* email = ui::botao(this, S("bt_email"), S("Enviar por E-mail"), false);
    auto* espelhar = ui::botao(this, S("bt_espelhar"), S("Espelhar Orçamento"));
    espelhar->setToolTip(S("Espelhar Orçamento"));
    // Each button goes in just ahead of the bar's last item, so that item stays last and the three
    // keep the order given here.
    for (QWidget* w : {imprimir, email, espelhar})
        topo()->insertWidget(topo()->count() - 1, w);
    connect(espelhar, &QPushButton::clicked, this, &TFrameOrcamentos::espelhar);
    connect(imprimir, &QPushButton::clicked, this, &TFrameOrcamentos::imprimir);
    connect(email, &QPushButton::clicked, this, &TFrameOrcamentos::enviarEmail);
    imprimir_ = imprimir;
    email_ = email;

    vendedor_ = new QComboBox(this);
    vendedor_->setObjectName(S("cb_vendedor"));
    vendedor_->setMinimumWidth(150);
    cliente_ = new QLineEdit(this);
    cliente_->setObjectName(S("ed_cliente"));
    filtros()->addWidget(new QLabel(S("por Vendedor:"), this));
    filtros()->addWidget(vendedor_);
    filtros()->addWidget(new QLabel(S("por Cliente:"), this));
    filtros()->addWidget(cliente_, 1);
    connect(cliente_, &QLineEdit::returnPressed, this, &ui::ListaFrame::pesquisar);

    const char* const rotulos[] = {"Aguard. Aprovação:", "Aprovado:", "Aprovado/Concluído:", "Não Aprovado:"};
    // Label and box alternate from the start of the footer: status 0 takes places 0 and 1, status
    // 1 takes 2 and 3, up to 6 and 7. Box i must hold the sum for status i, as linhasMudaram()
    // fills them by index.
    for (size_t i = 0; i < 4; ++i) {
        auto* l = new QLabel(S(rotulos[i]), this);
        l->setStyleSheet(S("color: %1").arg(kCores[i].name()));
        somas_[i] = ui::caixa_de_soma(this, S("ed_soma%1").arg(i + 1));
        rodape()->insertWidget(int(2 * i), l);
        rodape()->insertWidget(int(2 * i + 1), somas_[i]);
    }
}

void TFrameOrcamentos::showEvent(QShowEvent* e)
{
    ui::ListaFrame::showEvent(e);
    // read on each show, as the list's own rights are
    imprimir_->setEnabled(!negado(Direito{"COM_ORC_IMP"}));
    email_->setEnabled(!negado(Direito{"COM_ORC_MAIL"}));
}

void TFrameOrcamentos::preparaLayout()
{
    cfg_ = orcamentos::ConfigOrcamento::atual();
    QStringList criterios{S("por Número"), S("por Nº da Venda"), S("por Nº da OS")};
    // Runs parallel to the criteria after the three fixed ones, so both are rebuilt together;
    // entries left from an earlier call would shift the mapping in filtro().
    tiposCampo_.clear();
    for (int i = 0; i < 3; ++i) {
        const QString& c = cfg_.campos[size_t(i)];
        // An unnamed field adds no criterion, so a criterion's place does not give the field
        // number. With only the second and third fields named, criterion 3 is Campo2 and criterion
        // 4 is Campo3, which is what tiposCampo_ records.
        if (c.isEmpty())
            continue;
        if (cfg_.buscaAdicionais) {
            criterios << c;
            tiposCampo_.push_back(orcamentos::TipoNumero(int(orcamentos::TipoNumero::Campo1) + i));
        }
        // Done even when searching by these fields is off, because the column is shown under its
        // configured name either way.
        grade_->setTitulo(13 + i, c);
    }
    setCriterios(criterios);
    vendedor_->clear();
    // The blank entry holds position 0 and stands for no seller chosen; filtro() relies on it.
    vendedor_->addItem(QString());
    for (const QVariantMap& f : orcamentos::vendedores(DM->Database, DM->empresa()))
        vendedor_->addItem(f.value(S("NOME")).toString(), f.value(S("IDFUNCIONARIO")));
    // a user who sees only his own quotes: the seller named like his employee, by name
    if (permitido(S("COM_ORC_SOMENTESEUS"))) {
        const QString funcionario = usuario_funcionario();
        vendedor_->setCurrentIndex(funcionario.isEmpty() ? 0 : std::max(0, vendedor_->findText(funcionario)));
        if (vendedor_->currentIndex() == 0)
            vendedor_->setCurrentIndex(-1);
        vendedor_->setEnabled(false);
    }
}

orcamentos::Filtro TFrameOrcamentos::filtro() const
{
    orcamentos::Filtro f;
    const Periodo p = periodo();
    if (p.ativo()) {
        f.inicio = p.inicio;
        f.fim = p.fim;
    }
    if (situacao() > 0)
        f.status = textoSituacao();
    if (vendedor_->currentIndex() > 0)
        f.idvendedor = vendedor_->currentData();
    f.cliente = cliente_->text();
    // No selection (-1) counts as the first criterion. Places 0 to 2 are cast straight to
    // TipoNumero, so its first values must follow the order of the fixed criteria; from 3 on, the
    // place less 3 looks up tiposCampo_, so 4 reads entry 1. A place beyond that falls back to
    // Numero.
    const int c = std::max(0, criterio());
    f.tipo = c < 3 ? orcamentos::TipoNumero(c) : size_t(c - 3) < tiposCampo_.size() ? tiposCampo_[size_t(c - 3)]
                                                                                  : orcamentos::TipoNumero::Numero;
    f.numero = textoPesquisa();
    return f;
}

// Both arguments are ignored: the condition comes from the widgets at the moment of the call. That
// lets linhasMudaram() pass dummy values and still total what the filters select.
db::Consulta TFrameOrcamentos::consulta(int, const QString&) { return orcamentos::consulta(DM->empresa(), filtro()); }

void TFrameOrcamentos::linhasMudaram()
{
    // a refused search leaves the status boxes as the last one listed made them, and a sort by a
    // heading (a search again, in another order) leaves them too
    const std::pair<int, bool> ordem{grade_->ordem(), grade_->decrescente()};
    // The order is stored before the early return below, so the next call compares with the latest
    // one. On the first listing there is no earlier order and the totals are computed.
    const std::optional<std::pair<int, bool>> antes = std::exchange(ordem_, ordem);
    if (std::exchange(recusada_, false) || (antes && *antes != ordem))
        return;
    // Four default values stand ready, so after a database error the boxes are reset rather than
    // keeping sums from another filter.
    std::vector<money::Decimal> s(4);
    try {
        s = orcamentos::somas_por_status(DM->Database, consulta(0, {}));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    for (size_t i = 0; i < 4; ++i)
        somas_[i]->setDecimal(s[i]);
}

QColor TFrameOrcamentos::corLinha(const QVariantMap& l) const
{
    // A status not found in the list gives -1 and is drawn in the first colour.
    const qsizetype i = orcamentos::situacoes().indexOf(l.value(S("STATUS")).toString());
    return kCores[i < 0 ? 0 : i];
}

void TFrameOrcamentos::novo()
{
    TCadOrcamentoForm f(this);
    f.novo();
    // Only an accepted dialog moves codigo to the new quote; after a cancel it keeps its earlier
    // value.
    if (ui::execDialog(f) == QDialog::Accepted)
        codigo = f.orcamento().id;
}

void TFrameOrcamentos::edita(const QVariant& id)
{
    TCadOrcamentoForm f(this);
    // A quote that is gone makes abre() return false, and no dialog opens.
    if (f.abre(id))
        ui::execDialog(f);
}

bool TFrameOrcamentos::confirmaExclusao(const QVariantMap& r)
{
    return ui::show({S("Deseja excluir o registro selecionado?\rNúmero: ") + r.value(S("NORCAMENTO")).toString(), S("Excluir"),
                     ui::Icon::Warning, ui::Buttons::YesNo})
           == ui::Answer::Yes;
}

void TFrameOrcamentos::exclui(const QVariant& id) { orcamentos::exclui(DM->Database, DM->empresa(), id); }

void TFrameOrcamentos::imprimir()
{
    // the right is checked when the command runs, not only by the button
    if (negado(Direito{"COM_ORC_IMP"}))
        return;
    // The search comes before the checks, so that linhas() and codigo are tested against the
    // refreshed list.
    pesquisar();
    if (linhas() == 0 || !codigo.isValid())
        return;
    if (carrega(codigo).isEmpty()) {
        ui::mensagem(S("Registro não localizado!"), S("ERRO"), ui::Icon::Error);
        return;
    }
    abre_impressao_orcamento(codigo, this);
}

void TFrameOrcamentos::enviarEmail()
{
    if (negado(Direito{"COM_ORC_MAIL"}))
        return;
    const int i = linhaAtual();
    if (i < 0)
        return;
    // Takes the id from the highlighted row, with no new search, unlike printing and copying,
    // which use codigo.
    const QVariant id = linha(i).value(S("IDORCAMENTO"));
    const QVariantMap r = carrega(id);
    if (r.isEmpty()) {
        ui::mensagem(S("Registro não localizado!"), S("ERRO"), ui::Icon::Error);
        return;
    }
    EnvioEmail e;
    e.email = r.value(S("CLI_EMAIL")).toString();
    e.destinatario = r.value(S("NOMECLI")).toString();
    e.assunto = S("Orçamento nº ") + r.value(S("NORCAMENTO")).toString();
    e.documento = {S("orcamento"), id, r.value(S("NORCAMENTO")).toString()};
    abre_envio_email(e, this);
}

void TFrameOrcamentos::espelhar()
{
    pesquisar();
    if (linhas() == 0 || !codigo.isValid())
        return;
    const QVariantMap r = carrega(codigo);
    if (r.isEmpty()) {
        ui::mensagem(S("Registro não localizado!"), S("ERRO"), ui::Icon::Error);
        return;
    }
    if (ui::show({S("Deseja fazer uma cópia do Orçamento [ ") + r.value(S("NORCAMENTO")).toString() + S(" ] ?"),
                  S("Espelhar Orçamento"), ui::Icon::Warning, ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    // Stays without a value unless numbers are typed by hand, so espelha() can tell "none given"
    // from a typed number.
    std::optional<QString> numero;
    // Read afresh instead of from cfg_, which dates from the last preparaLayout().
    if (orcamentos::ConfigOrcamento::atual().numeroDigitado) {
        QString t;
        if (!ui::textoEntrada(this, S("Nº do Orçamento"), S("Digite o número do orçamento"), t))
            return;
        if (t.trimmed().isEmpty()) {
            ui::mensagem(S("Número do orçamento de preenchimento obrigatório!"), S("ERRO"), ui::Icon::Error);
            return;
        }
        // A returned value means refusal and carries the message to show; an empty one lets the
        // number through. This r hides the record loaded above.
        if (const auto r = orcamentos::recusa_numero_digitado(t)) {
            ui::mensagem(r->texto, r->titulo, ui::Icon::Warning);
            return;
        }
        numero = t;
    }
    try {
        orcamentos::espelha(DM->Database, DM->empresa(), codigo, numero);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    // Reached only when the copy succeeded; listing again lets it appear if it meets the current
    // filters.
    pesquisar();
}
