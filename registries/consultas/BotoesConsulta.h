#pragma once

#include "registries/consultas/consultas.h"

#include <QGroupBox>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace consultas {

// A lookup button is live when its service has an address; otherwise it stays disabled and its
// tooltip names the setting to fill.
void habilita(QPushButton* botao, Servico s);

// The address boxes of a party editor that the postcode lookup fills and the map search reads.
struct CamposEndereco
{
    QLineEdit* cep = nullptr;
    QLineEdit* endereco = nullptr;
    QLineEdit* numero = nullptr;
    QLineEdit* bairro = nullptr;
    QComboBox* uf = nullptr;
    QComboBox* cidade = nullptr;
    // shows a city known by name, looked up within the state shown (the editor's city box)
    std::function<void(const QString&)> defineCidade;
};

// A reply's text into its box: an empty one leaves the box as it is; one longer than the box is
// cut to it and noted in `notas` by the box's caption.
void poe_resposta(QLineEdit* caixa, const QString& valor, const QString& rotulo, QStringList& notas);
// A reply's state into the states box: only one of its codes; another is noted and left out.
void poe_uf(QComboBox* uf, const QString& valor, QStringList& notas);
// What a lookup left out or cut, in one box after it filled the others; nothing when all fitted.
void avisa_notas(const QStringList& notas);

// Wires "Localizar CEP" and "Visualizar Mapa" to the boxes and enables them by their settings.
void liga_cep_mapa(QPushButton* cep, QPushButton* mapa, const CamposEndereco& campos, QWidget* janela);

// "Localizar CEP": asks the service, fills what it found and says what went wrong. The window
// waits (painting) until the reply or the time limit.
void localiza_cep(const CamposEndereco& campos);
// "Visualizar Mapa": the browser on a map search for the address shown.
void visualiza_mapa(const CamposEndereco& campos);

// The credit-bureau query with the company's account (SPCLOGIN, SPCSENHA, SPCCOD), its answer
// in a box; nothing is stored. Nothing happens without a document.
void consulta_credito_mostra(const QString& tipo, const QString& documento);

// The captcha panel of the federal CNPJ lookup: the picture, the upper-case captcha box,
// "Atualizar Captcha", "Localizar" and "Cancelar". Hidden until "Buscar CNPJ" shows it.
class PainelCnpj : public QGroupBox
{
    Q_OBJECT
public:
    // `documento` is the editor's CNPJ/CPF box; `preenche` takes the firm's data and adds to the
    // notes what it cut or left out (poe_resposta, poe_uf).
    PainelCnpj(QLineEdit* documento, std::function<void(const DadosCnpj&, QStringList&)> preenche, QWidget* pai);

    // "Buscar CNPJ".
    void busca();
    // "Atualizar Captcha": a new picture; false when the service could not give one.
    bool atualiza();
    // "Localizar".
    void localiza();

    QLabel* imagem() const { return imagem_; }
    QLineEdit* captcha() const { return captcha_; }

private:
    QLineEdit* documento_;
    std::function<void(const DadosCnpj&, QStringList&)> preenche_;
    QLabel* imagem_;
    QLineEdit* captcha_;
    SessaoCnpj sessao_;
};

} // namespace consultas
